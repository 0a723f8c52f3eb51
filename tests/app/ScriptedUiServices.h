// Services for tests that drive the main window without real dialogs: every call is recorded in
// order, and each question gets the next scripted answer.
#pragma once

#include "document/UiServices.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

class ScriptedUiServices final : public UiServices {
public:
    // Everything asked or shown, in order: "status: <text>", "ask: <text>", "tell: <text>",
    // "skipped: <entries>", "save: <folder>", "browse: <title>", "open: <path>",
    // "reorder: <entries>", "send: <path> <port>".
    QStringList calls;

    std::deque<bool> yesNoAnswers;       // both questions; No when the script has run out
    std::optional<QString> saveAnswer;   // the save dialog's answer, Cancel when none
    std::optional<QString> folderAnswer; // the folder browser's answer, Cancel when none
    bool reorderAccepts = true;
    int reorderBankIndex = 0;  // the bank OK answers with
    bool reorderFill = true;   // the fill OK answers with
    // The desktop's program for saved banks; none for no association.
    std::optional<QString> associatedProgram = QStringLiteral("Palvisto");
    std::function<void()> duringReorder; // runs inside the Reorder dialog's call

    void SetStatusText(const QString& text) override;
    bool AskKeepFirst128(qsizetype found) override;
    bool OfferToOpenSavedBank(const QString& path, const QString& programName) override;
    void Tell(const QString& text) override;
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    std::optional<ReorderAnswer> RunReorderDialog(const ReorderRequest& request) override;
    // Asked as a question like the others.
    bool AskBuildEmptyBank() override;
    std::optional<QString> AssociatedProgramName(const QString&) override {
        return associatedProgram;
    }
    std::optional<QString> ConnectedUnitPort() override { return std::nullopt; }
    bool OfferToSendSavedBank(const QString& path, const QString& modelName,
                              QChar bankLetter) override;
    void SendSavedBank(const QString& path, const QString& port) override;
    void ReportProgress(const ProgressReport&) override {}
    bool CancelRequested() override { return false; }

    // The recorded calls that start with `prefix`.
    QStringList CallsStartingWith(const QString& prefix) const;

private:
    bool Ask(const QString& text);
};
