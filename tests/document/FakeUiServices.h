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
    };
    struct Event {
        Shown kind;
        QString text; // the status text, question, warning, folder browser title or path
    };
    // How the Reorder dialog ends: it may rewrite the list, and gives true for OK.
    using ReorderAnswer = std::function<bool(QStringList&)>;

    // OK without any change: the first 128 entries remain, in the same order.
    static ReorderAnswer OkAsShown();
    // OK after the user put the entries in this order.
    static ReorderAnswer OkWithOrder(QStringList order);
    static ReorderAnswer Cancel();

    // The answers, taken from the front. A call finding its queue empty fails the test and gets
    // No or Cancel.
    std::deque<bool> yesNoAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<ReorderAnswer> reorderAnswers;

    // What was shown, in order; the save dialog's requests; the lists the Reorder dialog got.
    std::vector<Event> events;
    std::vector<SaveFileRequest> saveRequests;
    std::vector<QStringList> reorderInputs;

    QStringList Texts(Shown kind) const;
    int Count(Shown kind) const;
    std::vector<Shown> Kinds() const;
    // The last status text, or none when none was set.
    std::optional<QString> LastStatusText() const;

    void SetStatusText(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    void Tell(const QString& text) override;
    std::optional<QString> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    bool RunReorderDialog(QStringList& presetPaths) override;
};
