#include "CliServices.h"

#include "QStringOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <ostream>
#include <utility>

namespace {

constexpr qsizetype kBankSlots = 128;

} // namespace

CliServices::CliServices(CliAnswers answers, std::ostream& out, std::ostream& err)
    : m_answers(std::move(answers)), m_out(out), m_err(err) {}

QString CliServices::RenderStatusText(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1String("&&"), QLatin1String("&"));
}

void CliServices::SetStatusText(const QString& text) {
    m_lastStatusText = text;
    m_showedAnything = true;
    m_out << RenderStatusText(text) << '\n';
}

bool CliServices::AskYesNo(const QString& text) {
    m_showedAnything = true;
    const bool yes = !m_bankFileChosen && m_answers.takeFirst128;
    m_out << text << (yes ? " Yes" : " No") << '\n';
    if (!m_bankFileChosen && !yes)
        PrintError(QStringLiteral("more than 128 presets found; add --first-128 to build the bank "
                                  "from the first 128"));
    return yes;
}

void CliServices::Tell(const QString& text) {
    m_showedAnything = true;
    ++m_tellCount;
    m_err << text << '\n';
}

std::optional<QString> CliServices::ChooseSaveFile(const SaveFileRequest&) {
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
    m_bankFileChosen = true;
    return m_answers.bankPath;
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

bool CliServices::RunReorderDialog(QStringList& presetPaths) {
    const QSet<QString> found(presetPaths.cbegin(), presetPaths.cend());
    QSet<QString> placed;
    QStringList ordered;
    for (const QString& wanted : std::as_const(m_answers.presetOrder)) {
        if (!found.contains(wanted)) {
            PrintError(QStringLiteral("the order file names no preset that was found: ") + wanted);
            return false;
        }
        if (placed.contains(wanted)) {
            PrintError(QStringLiteral("the order file names a preset twice: ") + wanted);
            return false;
        }
        placed.insert(wanted);
        ordered.append(wanted);
    }
    for (const QString& path : std::as_const(presetPaths)) {
        if (!placed.contains(path))
            ordered.append(path);
    }
    presetPaths = ordered.first(std::min(ordered.size(), kBankSlots));
    return true;
}

void CliServices::PrintError(const QString& text) {
    m_showedAnything = true;
    m_err << "kestrune-cli: " << text << '\n';
}
