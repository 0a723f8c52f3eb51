/*
 * Each call is appended to `calls` as a tagged line, so a test can check in order what the window
 * asked and showed. Every question goes through Ask, which takes the next scripted yes or no. Save
 * and folder dialogs return their set answers, and the Reorder dialog, when it accepts, returns
 * the presets in the order given.
 */
#include "ScriptedUiServices.h"

#include "document/WorkflowTexts.h"

#include <QFileInfo>

void ScriptedUiServices::SetStatusText(const QString& text) {
    calls.append("status: " + text);
}

// The wording comes from WorkflowTexts, so the recorded line matches the text the window would
// show.
bool ScriptedUiServices::AskKeepFirst128(qsizetype found) {
    return Ask(WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found)));
}

bool ScriptedUiServices::OfferToOpenSavedBank(const QString& path, const QString& programName) {
    return Ask(WorkflowTexts::AskOpenSavedBank(path, programName));
}

bool ScriptedUiServices::AskBuildEmptyBank() {
    return Ask(WorkflowTexts::AskBuildEmptyBank());
}

bool ScriptedUiServices::OfferToSendSavedBank(const QString& path, const QString& modelName,
                                              QChar bankLetter) {
    return Ask(WorkflowTexts::AskSendSavedBank(path, modelName, bankLetter));
}

void ScriptedUiServices::SendSavedBank(const QString& path, const QString& port) {
    calls.append("send: " + path + u' ' + port);
}

// Answers are taken in call order across all questions; with {true, false} queued, the first is
// Yes, the second No, and any later one No once the queue is empty.
bool ScriptedUiServices::Ask(const QString& text) {
    calls.append("ask: " + text);
    if (yesNoAnswers.empty()) {
        return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

void ScriptedUiServices::Tell(const QString& text) {
    calls.append("tell: " + text);
}

void ScriptedUiServices::TellSkippedEntries(const std::vector<SkippedEntry>& skipped) {
    calls.append(QStringLiteral("skipped: %1").arg(skipped.size()));
}

std::optional<SaveFileChoice> ScriptedUiServices::ChooseSaveFile(const SaveFileRequest& request) {
    calls.append("save: " + request.initialFolder);
    if (!saveAnswer)
        return std::nullopt;
    // A dangling symlink still counts as existing, so code that asks before overwriting sees it as
    // taken.
    const QFileInfo chosen(*saveAnswer);
    return SaveFileChoice{*saveAnswer, chosen.exists() || chosen.isSymLink()};
}

std::optional<QString> ScriptedUiServices::BrowseForFolder(const QString& title) {
    calls.append("browse: " + title);
    return folderAnswer;
}

void ScriptedUiServices::OpenWithAssociatedProgram(const QString& path) {
    calls.append("open: " + path);
}

std::optional<ReorderAnswer> ScriptedUiServices::RunReorderDialog(const ReorderRequest& request) {
    calls.append(QStringLiteral("reorder: %1").arg(request.presets.size()));
    // Runs after the call is recorded but before the answer, so a test can change state while the
    // dialog is open.
    if (duringReorder) {
        duringReorder();
    }
    if (!reorderAccepts)
        return std::nullopt;
    QStringList order;
    // The order is unchanged, so OK keeps the request's order.
    for (const ReorderPreset& preset : request.presets)
        order.append(preset.path);
    return ReorderAnswer{order, reorderBankIndex, reorderFill};
}

QStringList ScriptedUiServices::CallsStartingWith(const QString& prefix) const {
    QStringList matching;
    for (const QString& call : calls) {
        if (call.startsWith(prefix)) {
            matching.append(call);
        }
    }
    return matching;
}
