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
    // "reorder: <entries>".
    QStringList calls;

    std::deque<bool> yesNoAnswers;       // both questions; No when the script has run out
    std::optional<QString> saveAnswer;   // the save dialog's answer, Cancel when none
    std::optional<QString> folderAnswer; // the folder browser's answer, Cancel when none
    bool reorderAccepts = true;
    std::function<void()> duringReorder; // runs inside the Reorder dialog's call

    void SetStatusText(const QString& text) override;
    bool AskKeepFirst128(qsizetype found) override;
    bool OfferToOpenSavedBank(const QString& path) override;
    void Tell(const QString& text) override;
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    bool RunReorderDialog(QStringList& presetPaths) override;
    void ReportProgress(const ProgressReport&) override {}
    bool CancelRequested() override { return false; }

    // The recorded calls that start with `prefix`.
    QStringList CallsStartingWith(const QString& prefix) const;

private:
    bool Ask(const QString& text);
};
