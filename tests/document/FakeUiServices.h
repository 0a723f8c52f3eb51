// The user-interface services as a test script: answers are taken from queues filled beforehand,
// and everything the document shows or asks is recorded in order.
#pragma once

#include "document/UiServices.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class FakeUiServices : public UiServices {
public:
    enum class Shown {
        StatusText,
        Question,
        Warning,
        SaveDialog,
        FolderBrowser,
        OpenWithProgram,
        ReorderDialog,
        SkippedList, // the one warning about what the scan left out
        SendToUnit,  // the saved bank was sent (text: path and port)
    };
    struct Event {
        Shown kind;
        QString text; // the status text, question, warning, folder browser title or path
    };
    // How the Reorder dialog ends: it may rewrite the list, and gives true for OK.
    using ReorderAnswer = std::function<bool(QStringList&)>;

    // OK without any change: the entries remain, in the same order.
    static ReorderAnswer OkAsShown();
    // OK after the user put the entries in this order.
    static ReorderAnswer OkWithOrder(QStringList order);
    static ReorderAnswer Cancel();

    // The answers, taken from the front. A call finding its queue empty fails the test and gets
    // No or Cancel. Both questions (first 128, open the saved bank) take from yesNoAnswers.
    std::deque<bool> yesNoAnswers;
    // Whether the save dialog's choice of an existing name counts as a confirmed replace.
    bool confirmReplace = true;
    // Answers CancelRequested with true from this check on (counted from 0); never when negative.
    int cancelAtCheck = -1;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<ReorderAnswer> reorderAnswers;
    // The bank and fill that the Reorder dialog's OK answers with.
    int reorderBankIndex = 0;
    bool reorderFill = true;
    // The desktop's program for saved banks; none for no association.
    std::optional<QString> associatedProgram = QStringLiteral("Palvisto");
    // The port of a connected unit; none for no unit.
    std::optional<QString> unitPort;

    // What was shown, in order; the save dialog's requests; the lists the Reorder dialog got.
    std::vector<Event> events;
    std::vector<SaveFileRequest> saveRequests;
    std::vector<QStringList> reorderInputs;
    std::vector<ReorderRequest> reorderRequests;
    std::vector<std::vector<SkippedEntry>> skippedTold;
    std::vector<ProgressReport> progress;
    int cancelChecks = 0;
    // The counts the first-128 question was asked with.
    std::vector<qsizetype> first128Counts;

    QStringList Texts(Shown kind) const;
    int Count(Shown kind) const;
    std::vector<Shown> Kinds() const;
    // The last status text, or none when none was set.
    std::optional<QString> LastStatusText() const;

    void SetStatusText(const QString& text) override;
    bool AskKeepFirst128(qsizetype found) override;
    bool OfferToOpenSavedBank(const QString& path, const QString& programName) override;
    void Tell(const QString& text) override;
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    std::optional<::ReorderAnswer> RunReorderDialog(const ReorderRequest& request) override;
    bool AskBuildEmptyBank() override;
    std::optional<QString> AssociatedProgramName(const QString& path) override;
    std::optional<QString> ConnectedUnitPort() override;
    bool OfferToSendSavedBank(const QString& path, const QString& modelName,
                              QChar bankLetter) override;
    void SendSavedBank(const QString& path, const QString& port) override;
    void ReportProgress(const ProgressReport& report) override;
    bool CancelRequested() override;

private:
    bool Ask(const QString& text);
};
