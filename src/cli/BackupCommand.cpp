#include "BackupCommand.h"

#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "DeviceCommandRun.h"
#include "unit/BackupFolders.h"
#include "unit/UnitBackup.h"

#include <QDir>

namespace {

const QCommandLineOption kOutput(QStringLiteral("o"), {}, QStringLiteral("FOLDER"));
const QCommandLineOption kPort(QStringLiteral("port"), {}, QStringLiteral("PORT"));
const QCommandLineOption kTimeout(QStringLiteral("timeout"), {}, QStringLiteral("MS"));
const QCommandLineOption kSilence(QStringLiteral("silence"), {}, QStringLiteral("MS"));
const QCommandLineOption kCabs(QStringLiteral("cabs"));

constexpr const char* kHelp = QT_TRANSLATE_NOOP(
    "BackupCommand",
    "Usage: kestrune-cli backup [-o FOLDER] [--cabs] [--port PORT] [--timeout MS]\n"
    "                          [--silence MS]\n"
    "Backs up everything the unit holds: every bank its model has (bank-A.syx ...), its\n"
    "system data (system.syx) and unit.txt (model, firmware, port, date). Each part is\n"
    "kept only when it came whole; when one does not, the backup is removed and the\n"
    "message says which part and why.\n"
    "\n"
    "Options:\n"
    "  -o FOLDER           the backup's folder, made when missing; one that holds anything\n"
    "                      is refused (default: a new folder DATE-TIME under the backups\n"
    "                      folder, $XDG_DATA_HOME/kestrune/backups)\n"
    "  --cabs              also every user cab (cabs/cab-001.syx ..., 100 on an Axe-Fx\n"
    "                      II, 1024 on an XL or XL+)\n"
    "  --port PORT         as for send (default: the unit's port)\n"
    "  --timeout MS        how long to wait for the unit's first answer (default 2000)\n"
    "  --silence MS        a dump is over after this long without a byte of it\n"
    "                      (default 3000)\n"
    "  -h, --help          show this help\n");

} // namespace

BackupCommand::BackupCommand() : Command(QStringLiteral("backup"), tr(kHelp)) {
    for (const QCommandLineOption& option : {kOutput, kPort, kTimeout, kSilence, kCabs})
        AddOption(option);
}

ExitCode BackupCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                                std::ostream& err) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, tr("backup takes no operand; the folder goes after -o"));
    BackupRequest request;
    if (const std::optional<QString> refused =
            ReadTimeoutAndSilence(parser, kTimeout, kSilence, request.timeoutMs, request.silenceMs))
        return UsageError(err, *refused);
    request.when = QDateTime::currentDateTime();
    request.folder = parser.isSet(kOutput)
                         ? QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(kOutput)))
                         : backupfolders::NewBackupFolder(request.when);
    request.port = parser.value(kPort);
    request.cabs = parser.isSet(kCabs);

    const DeviceOutcome outcome = RunOnTheUnit(out, err, [&request](CliServices& services) {
        return UnitBackup(services, CommandLineAdvice()).BackUpEverything(request);
    });
    return EndWith(outcome, out, err);
}
