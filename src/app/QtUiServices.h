// The workflows' services on the desktop: the main form's status text, Qt message boxes and file
// dialogs owned by the main window, the desktop's file associations and the Reorder dialog.
#pragma once

#include "document/UiServices.h"

class QWidget;

class QtUiServices final : public UiServices {
public:
    void SetStatusText(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    void Tell(const QString& text) override;
    std::optional<QString> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    bool RunReorderDialog(QStringList& presetPaths) override;

private:
    // The main window, or none before it exists.
    static QWidget* OwnerWindow();
};
