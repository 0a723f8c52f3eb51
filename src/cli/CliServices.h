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
    bool AskKeepFirst128(qsizetype found) override;
    // Declined: a script has no desktop to open the bank with.
    bool OfferToOpenSavedBank(const QString& path) override;
    void Tell(const QString& text) override;
    // One warning line per entry.
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    // Keeps the found order, or puts the presets of the order first, each known by the file it
    // names. Cancel when the order names a preset that was not found.
    bool RunReorderDialog(QStringList& presetPaths) override;
    void ReportProgress(const ProgressReport& progress) override;
    bool CancelRequested() override;

    // A status text as the window shows it: "&&" becomes "&".
    static QString RenderStatusText(const QString& text);

    // Writes "kestrune-cli: " and the text to the error stream.
    void PrintError(const QString& text);

private:
    CliAnswers m_answers;
    std::ostream& m_out;
    std::ostream& m_err;
};
