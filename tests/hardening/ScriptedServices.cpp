/*
 * Plays the user for the workflows from fixed answers: each question method appends the text a
 * user would read to questions and returns the scripted answer, while the dialog methods count
 * each showing before answering.
 */
#include "ScriptedServices.h"

#include "document/WorkflowTexts.h"

bool ScriptedServices::AskKeepFirst128(qsizetype found) {
    questions.append(WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found)));
    return m_answers.keepFirst128;
}

bool ScriptedServices::OfferToOpenSavedBank(const QString& path, const QString& programName) {
    questions.append(WorkflowTexts::AskOpenSavedBank(path, programName));
    return m_answers.openSavedBank;
}

bool ScriptedServices::AskBuildEmptyBank() {
    questions.append(WorkflowTexts::AskBuildEmptyBank());
    return m_answers.buildEmptyBank;
}

std::optional<SaveFileChoice> ScriptedServices::ChooseSaveFile(const SaveFileRequest&) {
    ++saveDialogs;
    // No scripted file means the dialog was cancelled, so nothing is chosen; otherwise the choice
    // carries replaceConfirmed as the answer to replacing an existing file.
    if (!m_answers.saveFile)
        return std::nullopt;
    return SaveFileChoice{*m_answers.saveFile, m_answers.replaceConfirmed};
}

std::optional<QString> ScriptedServices::BrowseForFolder(const QString&) {
    ++folderBrowsers;
    return m_answers.folder;
}

// OK leaves the entries in the order the scan gave them.
std::optional<ReorderAnswer> ScriptedServices::RunReorderDialog(const ReorderRequest& request) {
    if (!m_answers.reorderOk)
        return std::nullopt;
    // The paths are copied in the request's order, so OK changes no order.
    QStringList order;
    for (const ReorderPreset& preset : request.presets)
        order.append(preset.path);
    return ReorderAnswer{order, m_answers.bankIndex, m_answers.fillFreeSlots};
}

std::optional<QString> ScriptedServices::LastStatusText() const {
    if (statusTexts.isEmpty())
        return std::nullopt;
    return statusTexts.last();
}
