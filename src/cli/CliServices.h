// The user-interface services of kestrune-cli: every question the desktop app would ask a person
// is answered as the command line says, and what the app would show is written out as a person
// would read it: status texts and questions to the output stream, warnings to the error stream.
#pragma once

#include "document/UiServices.h"

#include <QString>
#include <QStringList>
#include <iosfwd>

// The answers given by the command line.
struct CliAnswers {
    bool takeFirst128 = false;        // to the question about more than 128 presets
    QString bankPath;                 // the save dialog's choice: an absolute path
    bool replaceExistingBank = false; // the save dialog's question before replacing a file
    QString extractFolder;            // the folder browser's choice: absolute; made when missing
    QStringList presetOrder;          // absolute paths that the Reorder step puts first
};

class CliServices : public UiServices {
public:
    CliServices(CliAnswers answers, std::ostream& out, std::ostream& err);

    void SetStatusText(const QString& text) override;
    // The question about more than 128 presets, until the bank's file was chosen; after that,
    // the offer to open the written bank, which is declined.
    bool AskYesNo(const QString& text) override;
    void Tell(const QString& text) override;
    std::optional<QString> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    // Keeps the found order, or puts the presets of the order first; then leaves the first 128,
    // as OK in the dialog would. Cancel when the order names a preset that was not found.
    bool RunReorderDialog(QStringList& presetPaths) override;

    // A status text as the window shows it: "&&" becomes "&".
    static QString RenderStatusText(const QString& text);

    // What the workflow showed, so the command can add its own closing words.
    const QString& LastStatusText() const { return m_lastStatusText; }
    bool ShowedAnything() const { return m_showedAnything; }
    bool BankFileChosen() const { return m_bankFileChosen; }
    int TellCount() const { return m_tellCount; }

private:
    void PrintError(const QString& text);

    CliAnswers m_answers;
    std::ostream& m_out;
    std::ostream& m_err;
    QString m_lastStatusText;
    bool m_showedAnything = false;
    bool m_bankFileChosen = false;
    int m_tellCount = 0;
};
