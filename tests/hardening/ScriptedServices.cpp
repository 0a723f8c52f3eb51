#include "ScriptedServices.h"

#include "document/WorkflowTexts.h"

bool ScriptedServices::AskKeepFirst128(qsizetype found) {
    questions.append(WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found)));
    return m_answers.keepFirst128;
}

bool ScriptedServices::OfferToOpenSavedBank(const QString& path) {
    questions.append(WorkflowTexts::AskOpenSavedBank(path));
    return m_answers.openSavedBank;
}

std::optional<SaveFileChoice> ScriptedServices::ChooseSaveFile(const SaveFileRequest&) {
    ++saveDialogs;
    if (!m_answers.saveFile)
        return std::nullopt;
    return SaveFileChoice{*m_answers.saveFile, m_answers.replaceConfirmed};
}

std::optional<QString> ScriptedServices::BrowseForFolder(const QString&) {
    ++folderBrowsers;
    return m_answers.folder;
}

// OK leaves the entries in the order the scan gave them.
bool ScriptedServices::RunReorderDialog(QStringList&) {
    return m_answers.reorderOk;
}

std::optional<QString> ScriptedServices::LastStatusText() const {
    if (statusTexts.isEmpty())
        return std::nullopt;
    return statusTexts.last();
}
