#include "QtSavedBankDesk.h"

#include "DeviceCommands.h"
#include "MessageBoxes.h"
#include "UnitPorts.h"
#include "document/WorkflowTexts.h"
#include "files/NativeName.h"

#include <QDesktopServices>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// How long the desktop may take to name its program for a file type.
constexpr int kDesktopQueryMs = 2000;

// The Name of a .desktop entry's [Desktop Entry] group, or "" when it has none.
QString DesktopEntryName(const QString& desktopFile) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]"; // untranslated: a key of desktop files
        else if (inEntry && line.startsWith(u"Name="))
            return line.mid(5).trimmed();
    }
    return {};
}

// What `xdg-mime query default TYPE` prints: the desktop file of the default program, or "".
// Run with an argument list, never through a shell.
QString DefaultDesktopFileFor(const QString& mimeType) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kDesktopQueryMs)) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

using Reply = MessageBoxes::Reply;

} // namespace

QtSavedBankDesk::QtSavedBankDesk(UnitPorts& ports, DeviceCommands& device)
    : m_ports(ports), m_device(device) {}

OpenWithProgram QtSavedBankDesk::OfferToOpenSavedBank(const QString& path,
                                                      const QString& programName) {
    return MessageBoxes::AskYesNo(WorkflowTexts::AskOpenSavedBank(path, programName)) == Reply::Yes
               ? OpenWithProgram::Open
               : OpenWithProgram::DontOpen;
}

std::optional<QString> QtSavedBankDesk::AssociatedProgramName(const QString& path) {
    return m_programLookup ? m_programLookup(path) : std::nullopt;
}

std::optional<QString> QtSavedBankDesk::DesktopProgramFor(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid())
        return std::nullopt;
    const QString desktopFile = DefaultDesktopFileFor(type.name());
    if (desktopFile.isEmpty() || desktopFile.contains(u'/'))
        return std::nullopt;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopFile);
    const QString name = entry.isEmpty() ? QString() : DesktopEntryName(entry);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtSavedBankDesk::ConnectedUnitPort() {
    return m_ports.UnitPort();
}

SendToUnit QtSavedBankDesk::OfferToSendSavedBank(const QString& path, const QString& modelName,
                                                 QChar bankLetter) {
    return MessageBoxes::AskYesNo(WorkflowTexts::AskSendSavedBank(path, modelName, bankLetter)) ==
                   Reply::Yes
               ? SendToUnit::Send
               : SendToUnit::DontSend;
}

// The bank was built for its bank: it goes as it is numbered.
void QtSavedBankDesk::SendSavedBank(const QString& path, const QString& port) {
    m_device.PreviewAndSend(path, port, std::nullopt);
}

void QtSavedBankDesk::OpenWithAssociatedProgram(const QString& path) {
    // A file URL to the desktop, never a command line: nothing in the path can become an
    // argument or a command.
    QDesktopServices::openUrl(LocalFileUrl(path));
}
