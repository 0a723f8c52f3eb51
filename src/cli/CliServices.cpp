/*
 * Stands in for the desktop app's dialogs and window on a command line. It holds the CliAnswers
 * parsed from the options, and each question the workflow asks is answered from them. The question
 * and its answer are echoed on the output stream, and refusals are written as "kestrune-cli:"
 * lines on the error stream. Progress is drawn as one redrawn line on the error stream, but only
 * after SetProgressShown(true). EndProgressLine closes that line so later output starts on a fresh
 * line. The fields from m_progressStart on carry the timing from one report to the next.
 */
#include "CliServices.h"

#include "InterruptFlag.h"
#include "QStringOutput.h"
#include "document/WorkflowTexts.h"
#include "files/FileIdentity.h"
#include "files/PathEntry.h"

#include <QHash>
#include <iostream>
#include <map>
#include <ostream>
#include <utility>

#include <unistd.h>

CliServices::CliServices(CliAnswers answers, std::ostream& out, std::ostream& err)
    : m_answers(std::move(answers)), m_out(out), m_err(err) {}

// The stream is compared by address, so a string stream, as in tests, never counts as a terminal,
// even when the real standard error is one.
bool CliServices::IsTerminal(const std::ostream& err) {
    return &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
}

QString CliServices::RenderStatusText(const QString& text) {
    QString shown = text;
    // Replaces on a copy: "Rock && Roll" is shown as "Rock & Roll".
    return shown.replace(QLatin1String("&&"), QLatin1String("&"));
}

void CliServices::SetStatusText(const QString& text) {
    // The window's invitations to drop something on it mean nothing on a command line.
    if (text == WorkflowTexts::DefaultPrompt() || text == WorkflowTexts::FolderPrompt())
        return;
    m_out << RenderStatusText(text) << '\n';
}

// Without --first-128, the answer is No: the build is cancelled, and the message names the option
// that would allow it.
KeepFirst128 CliServices::AskKeepFirst128(qsizetype found) {
    const bool yes = m_answers.takeFirst128;
    const QString question = WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found));
    m_out << (yes ? AnsweredYes(question) : AnsweredNo(question)) << '\n';
    if (!yes)
        PrintError(tr("more than 128 presets found; add --first-128 to build the bank "
                      "from the first 128"));
    return yes ? KeepFirst128::Keep : KeepFirst128::Cancel;
}

EmptyBank CliServices::AskBuildEmptyBank() {
    // This question is never refused; it is only echoed with its Yes.
    m_out << AnsweredYes(WorkflowTexts::AskBuildEmptyBank()) << '\n';
    return EmptyBank::Build;
}

void CliServices::Tell(const QString& text) {
    m_err << text << '\n';
}

void CliServices::TellSkippedEntries(const std::vector<SkippedEntry>& skipped) {
    for (const SkippedEntry& entry : skipped)
        PrintError(WorkflowTexts::SkippedEntryLine(entry));
}

// The request is ignored; the path comes from the answers. A folder is refused even with --force,
// while an existing file is refused only without it. The replace flag is passed on with the path.
std::optional<SaveFileChoice> CliServices::ChooseSaveFile(const SaveFileRequest&) {
    const PathEntry target = PathEntry::At(m_answers.bankPath);
    if (target.folder) {
        PrintError(tr("could not create the bank file %1: it is a folder").arg(m_answers.bankPath));
        return std::nullopt;
    }
    if (target.present && !m_answers.replaceExistingBank) {
        PrintError(tr("%1 already exists; add --force to replace it").arg(m_answers.bankPath));
        return std::nullopt;
    }
    return SaveFileChoice{m_answers.bankPath, m_answers.replaceExistingBank};
}

// The title is ignored. A missing folder is created here, and a nonzero result from MakeFolders
// counts as failure.
std::optional<QString> CliServices::BrowseForFolder(const QString&) {
    const QString& folder = m_answers.extractFolder;
    if (!PathEntry::At(folder).folder && MakeFolders(folder) != 0) {
        PrintError(tr("could not create the folder %1").arg(folder));
        return std::nullopt;
    }
    return folder;
}

std::optional<ReorderAnswer> CliServices::RunReorderDialog(const ReorderRequest& request) {
    // The order is given as rows of the scan's store: only the presets taken get a path made.
    const ScannedPresets& presets = request.presets;
    const auto rowCount = static_cast<uint32_t>(presets.size());
    const int bankIndex = m_answers.bankIndex.value_or(0);
    std::vector<uint32_t> ordered;
    ordered.reserve(rowCount);
    // With no order given, the scan order is kept (rows 0 to n-1) in the given bank, or bank A
    // (index 0) when none was given.
    if (m_answers.presetOrder.isEmpty()) {
        for (uint32_t row = 0; row < rowCount; ++row)
            ordered.push_back(row);
        return ReorderAnswer{{}, bankIndex, m_answers.fillFreeSlots, {}, std::move(ordered)};
    }
    // The presets are looked up by the file they name only for a line of the order that is no
    // path found as it stands.
    std::map<FileIdentity, uint32_t> byFile;
    const auto fileOf = [&](const QString& wanted) {
        if (byFile.empty()) {
            for (uint32_t row = 0; row < rowCount; ++row)
                byFile.emplace(FileIdentity::Of(presets.Path(row)), row);
        }
        return byFile.find(FileIdentity::Of(wanted));
    };
    QHash<QString, uint32_t> found;
    found.reserve(static_cast<qsizetype>(rowCount));
    // Exact paths are tried first; if one path occurs twice, insert leaves the later row.
    for (uint32_t row = 0; row < rowCount; ++row)
        found.insert(presets.Path(row), row);
    std::vector<bool> placed(rowCount);
    for (const QString& wanted : std::as_const(m_answers.presetOrder)) {
        uint32_t row = 0;
        if (const auto same = found.constFind(wanted); same != found.constEnd()) {
            row = *same;
        } else {
            const auto sameFile = fileOf(wanted);
            if (sameFile == byFile.end() || !sameFile->first.IsKnown()) {
                PrintError(tr("the order file names no preset that was found: %1").arg(wanted));
                return std::nullopt;
            }
            row = sameFile->second;
        }
        // A preset named twice is refused, whether by the same path or by two paths to the same
        // file.
        if (placed[row]) {
            PrintError(tr("the order file names a preset twice: %1").arg(wanted));
            return std::nullopt;
        }
        placed[row] = true;
        ordered.push_back(row);
    }
    // Presets the order does not name follow in scan order. With 5 rows and an order naming rows 3
    // and 1, the result is 3, 1, 0, 2, 4.
    for (uint32_t row = 0; row < rowCount; ++row) {
        if (!placed[row])
            ordered.push_back(row);
    }
    return ReorderAnswer{{}, bankIndex, m_answers.fillFreeSlots, {}, std::move(ordered)};
}

void CliServices::ReportProgress(const ProgressReport& progress) {
    // Nothing is drawn until SetProgressShown(true), and a report with no positive total is
    // skipped, which also keeps the division by rate meaningful.
    if (!m_progressShown || progress.total <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Timing starts at the first report drawn, so the rate counts only presets done since then.
    // For example, a first report of 10 and a report of 30 four seconds later give 5.0 presets/s.
    // With a total of 100, that leaves 70/5 = 14 s, shown as "0:14".
    if (!m_progressStart) {
        m_progressStart = now;
        m_progressStartDone = progress.done;
    }
    const double seconds = std::chrono::duration<double>(now - *m_progressStart).count();
    const qint64 counted = progress.done - m_progressStartDone;
    const QString done = QString::number(progress.done);
    const QString total = QString::number(progress.total);
    // The preset's name is shown only while work remains; the final line gives just the counts.
    const bool namesPreset = !progress.text.isEmpty() && progress.done < progress.total;
    QString line;
    if (counted > 0 && seconds > 0) {
        const double rate = static_cast<double>(counted) / seconds;
        const auto left =
            static_cast<qint64>(static_cast<double>(progress.total - progress.done) / rate + 0.5);
        const QString perSecond = QString::number(rate, 'f', 1);
        const QString minutesLeft = QString::number(left / 60);
        const QString secondsLeft = QStringLiteral("%1").arg(left % 60, 2, 10, QLatin1Char('0'));
        // The values go in in one pass: a preset's name may hold a "%1" of its own.
        line = namesPreset
                   ? tr("%1 of %2 presets, now %3, %4 presets/s, %5:%6 left")
                         .arg(done, total, progress.text, perSecond, minutesLeft, secondsLeft)
                   : tr("%1 of %2 presets, %3 presets/s, %4:%5 left")
                         .arg(done, total, perSecond, minutesLeft, secondsLeft);
    } else {
        line = namesPreset ? tr("%1 of %2 presets, now %3").arg(done, total, progress.text)
                           : tr("%1 of %2 presets").arg(done, total);
    }
    // Back to the line's start and the rest of it cleared, then the line anew.
    m_err << "\r\033[K" << line;
    m_progressLineOpen = true;
    // When the count reaches the total, the line is closed here, so callers need not close a
    // finished line.
    if (progress.done >= progress.total)
        EndProgressLine();
    m_err.flush();
}

void CliServices::EndProgressLine() {
    // Safe to call again: without an open line it writes nothing.
    if (!m_progressLineOpen)
        return;
    m_err << '\n';
    m_progressLineOpen = false;
}

bool CliServices::CancelRequested() {
    return InterruptFlag::Raised();
}

QString CliServices::AnsweredYes(const QString& question) {
    //: A question the desktop app would ask, as the command line answers it.
    return tr("%1 Yes").arg(question);
}

QString CliServices::AnsweredNo(const QString& question) {
    //: A question the desktop app would ask, as the command line answers it.
    return tr("%1 No").arg(question);
}

// The same prefix RunCli and the commands' usage errors put before their messages.
void CliServices::PrintError(const QString& text) {
    m_err << "kestrune-cli: " << text << '\n';
}
