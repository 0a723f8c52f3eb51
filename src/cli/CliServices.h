// The user-interface services of kestrune-cli: every question the desktop app would ask a person
// is answered as the command line says, and what the app would show is written out as a person
// would read it: status texts and questions to the output stream, warnings to the error stream.
#pragma once

#include "document/UiServices.h"
#include "files/WorkProgress.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <chrono>
#include <iosfwd>
#include <optional>

// The answers given by the command line.
struct CliAnswers {
    bool takeFirst128 = false;        // to the question about more than 128 presets
    QString bankPath;                 // the save dialog's choice: an absolute path
    bool replaceExistingBank = false; // the save dialog's question before replacing a file
    QString extractFolder;            // the folder browser's choice: absolute; made when missing
    QStringList presetOrder;          // absolute paths that the Reorder step puts first
    std::optional<int> bankIndex;     // from --bank X (0 for A); validated A..F by the parser
    bool fillFreeSlots = true;        // false with --no-fill
};

class CliServices : public UiServices, public WorkProgress {
    Q_DECLARE_TR_FUNCTIONS(CliServices)

public:
    CliServices(CliAnswers answers, std::ostream& out, std::ostream& err);

    // Every status text but the window's prompts to drop something on it.
    void SetStatusText(const QString& text) override;
    KeepFirst128 AskKeepFirst128(qsizetype found) override;
    void Tell(const QString& text) override;
    // One warning line per entry.
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    // Keeps the found order, or puts the presets of the order first, each known by the file it
    // names, with the bank and fill of the command line (bank A by default). Cancel when the
    // order names a preset that was not found.
    std::optional<ReorderAnswer> RunReorderDialog(const ReorderRequest& request) override;
    // Yes: a script that names an empty folder wants the bank of empty presets.
    EmptyBank AskBuildEmptyBank() override;
    // On a terminal, one line on the error stream redrawn in place: the preset, presets done of
    // total, the rate and the time left. Nothing otherwise.
    void ReportProgress(const ProgressReport& progress) override;
    // Ctrl+C came (InterruptFlag).
    bool CancelRequested() override;

    // A status text as the window shows it: "&&" becomes "&".
    static QString RenderStatusText(const QString& text);

    // Writes "kestrune-cli: " and the text to the error stream.
    void PrintError(const QString& text);

    // Whether the stream is the process's standard error and that is a terminal.
    static bool IsTerminal(const std::ostream& err);
    // Whether ReportProgress draws its line; not at first.
    void SetProgressShown(bool shown) { m_progressShown = shown; }
    // Ends a progress line that is drawn, so that what follows starts on a line of its own.
    void EndProgressLine();

private:
    // The question and the answer the command line gives, on one line.
    static QString AnsweredYes(const QString& question);
    static QString AnsweredNo(const QString& question);

    CliAnswers m_answers;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_progressShown = false;
    bool m_progressLineOpen = false;
    std::optional<std::chrono::steady_clock::time_point> m_progressStart;
    qint64 m_progressStartDone = 0;
};
