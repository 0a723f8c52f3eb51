#include "ScriptedServices.h"

namespace {

constexpr qsizetype kReorderShows = 128;

} // namespace

bool ScriptedServices::AskYesNo(const QString& text) {
    questions.append(text);
    for (const QString& yesMark : std::as_const(m_answers.yesToQuestionsWith)) {
        if (text.contains(yesMark))
            return true;
    }
    return false;
}

std::optional<QString> ScriptedServices::ChooseSaveFile(const SaveFileRequest&) {
    ++saveDialogs;
    return m_answers.saveFile;
}

std::optional<QString> ScriptedServices::BrowseForFolder(const QString&) {
    ++folderBrowsers;
    return m_answers.folder;
}

// OK leaves the shown entries, the first 128, in the order the scan gave them.
bool ScriptedServices::RunReorderDialog(QStringList& presetPaths) {
    if (!m_answers.reorderOk)
        return false;
    if (presetPaths.size() > kReorderShows)
        presetPaths.resize(kReorderShows);
    return true;
}

std::optional<QString> ScriptedServices::LastStatusText() const {
    if (statusTexts.isEmpty())
        return std::nullopt;
    return statusTexts.last();
}
