#include "ScriptedUiServices.h"

void ScriptedUiServices::SetStatusText(const QString& text) {
    calls.append("status: " + text);
}

bool ScriptedUiServices::AskYesNo(const QString& text) {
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

std::optional<QString> ScriptedUiServices::ChooseSaveFile(const SaveFileRequest& request) {
    calls.append("save: " + request.initialFolder);
    return saveAnswer;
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
