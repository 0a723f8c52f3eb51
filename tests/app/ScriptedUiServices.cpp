#include "ScriptedUiServices.h"

#include "document/WorkflowTexts.h"

#include <QFileInfo>

void ScriptedUiServices::SetStatusText(const QString& text) {
    calls.append("status: " + text);
}

bool ScriptedUiServices::AskKeepFirst128(qsizetype found) {
    return Ask(WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found)));
}

bool ScriptedUiServices::OfferToOpenSavedBank(const QString& path) {
    return Ask(WorkflowTexts::AskOpenSavedBank(path));
}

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

bool ScriptedUiServices::RunReorderDialog(QStringList& presetPaths) {
    calls.append(QStringLiteral("reorder: %1").arg(presetPaths.size()));
    if (duringReorder) {
        duringReorder();
    }
    return reorderAccepts;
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
