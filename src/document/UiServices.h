// Everything the workflows show to the user or ask of the user goes through this interface, so
// that the same CKestruneDoc runs under the desktop app, the command line and the tests.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the save dialog proposes when a bank is saved.
struct SaveFileRequest {
    QString initialFolder; // the dropped folder
    QString fileName = "bank.syx";
    QString defaultSuffix = "syx"; // added to a name typed without an extension
    QString filter = "Sysex Files (*.syx)";
    bool confirmOverwrite = true; // ask before replacing an existing file
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // The status text of the main window; "\n" breaks the line, "&&" shows as one "&".
    virtual void SetStatusText(const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
    // A warning that returns when the user has read it (OK).
    virtual void Tell(const QString& text) = 0;
    // The chosen full path, or none on Cancel.
    virtual std::optional<QString> ChooseSaveFile(const SaveFileRequest& request) = 0;
    // A file-system folder path, or none on Cancel.
    virtual std::optional<QString> BrowseForFolder(const QString& title) = 0;
    // Asks the desktop to open the file with its associated program; the outcome is not looked at.
    virtual void OpenWithAssociatedProgram(const QString& path) = 0;
    // Runs the Reorder dialog modally on the preset path list. On OK (true) the list holds the
    // shown entries (at most the first 128) in the user's order; on Cancel it is unchanged.
    virtual bool RunReorderDialog(QStringList& presetPaths) = 0;
};
