#include "CliServices.h"

#include "InterruptFlag.h"
#include "QStringOutput.h"
#include "document/FileIdentity.h"
#include "document/WorkflowTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <iostream>
#include <map>
#include <ostream>
#include <utility>

#include <unistd.h>

CliServices::CliServices(CliAnswers answers, std::ostream& out, std::ostream& err)
    : m_answers(std::move(answers)), m_out(out), m_err(err) {}

bool CliServices::IsTerminal(const std::ostream& err) {
    return &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
}

QString CliServices::RenderStatusText(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1String("&&"), QLatin1String("&"));
}

void CliServices::SetStatusText(const QString& text) {
    m_out << RenderStatusText(text) << '\n';
}

bool CliServices::AskKeepFirst128(qsizetype found) {
    const bool yes = m_answers.takeFirst128;
    m_out << WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found)) << (yes ? " Yes" : " No")
          << '\n';
    if (!yes)
        PrintError(QStringLiteral("more than 128 presets found; add --first-128 to build the bank "
                                  "from the first 128"));
    return yes;
}

bool CliServices::OfferToOpenSavedBank(const QString& path, const QString& programName) {
    m_out << WorkflowTexts::AskOpenSavedBank(path, programName) << " No" << '\n';
    return false;
}

bool CliServices::AskBuildEmptyBank() {
    m_out << WorkflowTexts::AskBuildEmptyBank() << " Yes" << '\n';
    return true;
}

std::optional<QString> CliServices::AssociatedProgramName(const QString&) {
    return std::nullopt;
}

std::optional<QString> CliServices::ConnectedUnitPort() {
    return std::nullopt;
}

bool CliServices::OfferToSendSavedBank(const QString&, const QString&, QChar) {
    return false;
}

void CliServices::SendSavedBank(const QString&, const QString&) {}

void CliServices::Tell(const QString& text) {
    m_err << text << '\n';
}

void CliServices::TellSkippedEntries(const std::vector<SkippedEntry>& skipped) {
    for (const SkippedEntry& entry : skipped)
        PrintError(WorkflowTexts::SkippedEntryLine(entry));
}

std::optional<SaveFileChoice> CliServices::ChooseSaveFile(const SaveFileRequest&) {
    const QFileInfo target(m_answers.bankPath);
    if (target.isDir()) {
        PrintError(QStringLiteral("could not create the bank file %1: it is a folder")
                       .arg(m_answers.bankPath));
        return std::nullopt;
    }
    if ((target.exists() || target.isSymLink()) && !m_answers.replaceExistingBank) {
        PrintError(m_answers.bankPath +
                   QStringLiteral(" already exists; add --force to replace it"));
        return std::nullopt;
    }
    return SaveFileChoice{m_answers.bankPath, m_answers.replaceExistingBank};
}

std::optional<QString> CliServices::BrowseForFolder(const QString&) {
    const QString& folder = m_answers.extractFolder;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        PrintError(QStringLiteral("could not create the folder ") + folder);
        return std::nullopt;
    }
    return folder;
}

void CliServices::OpenWithAssociatedProgram(const QString&) {}

std::optional<ReorderAnswer> CliServices::RunReorderDialog(const ReorderRequest& request) {
    QStringList presetPaths;
    for (const ReorderPreset& preset : request.presets)
        presetPaths.append(preset.path);
    std::map<FileIdentity, QString> byFile;
    for (const QString& path : std::as_const(presetPaths))
        byFile.emplace(FileIdentity::Of(path), path);
    const QSet<QString> found(presetPaths.cbegin(), presetPaths.cend());
    QSet<QString> placed;
    QStringList ordered;
    for (const QString& wanted : std::as_const(m_answers.presetOrder)) {
        QString path = wanted;
        if (!found.contains(wanted)) {
            const auto sameFile = byFile.find(FileIdentity::Of(wanted));
            if (sameFile == byFile.end() || !sameFile->first.IsKnown()) {
                PrintError(QStringLiteral("the order file names no preset that was found: ") +
                           wanted);
                return std::nullopt;
            }
            path = sameFile->second;
        }
        if (placed.contains(path)) {
            PrintError(QStringLiteral("the order file names a preset twice: ") + wanted);
            return std::nullopt;
        }
        placed.insert(path);
        ordered.append(path);
    }
    for (const QString& path : std::as_const(presetPaths)) {
        if (!placed.contains(path))
            ordered.append(path);
    }
    return ReorderAnswer{ordered, m_answers.bankIndex.value_or(0), m_answers.fillFreeSlots};
}

void CliServices::ReportProgress(const ProgressReport& progress) {
    if (!m_progressShown || progress.total <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!m_progressStart) {
        m_progressStart = now;
        m_progressStartDone = progress.done;
    }
    const double seconds = std::chrono::duration<double>(now - *m_progressStart).count();
    const qint64 counted = progress.done - m_progressStartDone;
    QString line = QStringLiteral("%1 of %2 presets").arg(progress.done).arg(progress.total);
    if (!progress.text.isEmpty() && progress.done < progress.total)
        line += QStringLiteral(", now ") + progress.text;
    if (counted > 0 && seconds > 0) {
        const double rate = static_cast<double>(counted) / seconds;
        const auto left =
            static_cast<qint64>(static_cast<double>(progress.total - progress.done) / rate + 0.5);
        line += QStringLiteral(", %1 presets/s, %2:%3 left")
                    .arg(rate, 0, 'f', 1)
                    .arg(left / 60)
                    .arg(left % 60, 2, 10, QLatin1Char('0'));
    }
    // Back to the line's start and the rest of it cleared, then the line anew.
    m_err << "\r\033[K" << line;
    m_progressLineOpen = true;
    if (progress.done >= progress.total)
        EndProgressLine();
    m_err.flush();
}

void CliServices::EndProgressLine() {
    if (!m_progressLineOpen)
        return;
    m_err << '\n';
    m_progressLineOpen = false;
}

bool CliServices::CancelRequested() {
    return InterruptFlag::Raised();
}

void CliServices::PrintError(const QString& text) {
    m_err << "kestrune-cli: " << text << '\n';
}
