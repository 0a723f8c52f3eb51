#include "CliServices.h"

#include "QStringOutput.h"
#include "document/FileIdentity.h"
#include "document/WorkflowTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <map>
#include <ostream>
#include <utility>

CliServices::CliServices(CliAnswers answers, std::ostream& out, std::ostream& err)
    : m_answers(std::move(answers)), m_out(out), m_err(err) {}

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

void CliServices::ReportProgress(const ProgressReport&) {}

bool CliServices::CancelRequested() {
    return false;
}

void CliServices::PrintError(const QString& text) {
    m_err << "kestrune-cli: " << text << '\n';
}
