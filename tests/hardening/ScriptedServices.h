// The user-interface services as a script: fixed answers to every dialog and question, and a
// record of everything the workflows showed, for the hardening suites.
#pragma once

#include "document/UiServices.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class ScriptedServices : public UiServices {
public:
    struct Answers {
        std::optional<QString> saveFile; // the save dialog's choice; none is Cancel
        std::optional<QString> folder;   // the folder browser's choice; none is Cancel
        QStringList yesToQuestionsWith;  // a question holding one of these gets Yes, others No
        bool reorderOk = true;           // the Reorder dialog keeps the order and ends with OK
    };

    explicit ScriptedServices(Answers answers) : m_answers(std::move(answers)) {}

    void SetStatusText(const QString& text) override { statusTexts.append(text); }
    bool AskYesNo(const QString& text) override;
    void Tell(const QString& text) override { tells.append(text); }
    std::optional<QString> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override { openedPaths.append(path); }
    bool RunReorderDialog(QStringList& presetPaths) override;

    // The status text as it stands, or none when no workflow set one.
    std::optional<QString> LastStatusText() const;

    QStringList statusTexts;
    QStringList questions;
    QStringList tells;
    QStringList openedPaths;
    int saveDialogs = 0;
    int folderBrowsers = 0;

private:
    Answers m_answers;
};
