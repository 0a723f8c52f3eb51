#include "RestoreCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "DeviceCommandRun.h"
#include "unit/UnitRestore.h"

namespace {

const QCommandLineOption kPort(QStringLiteral("port"), {}, QStringLiteral("PORT"));
const QCommandLineOption kAll(QStringLiteral("all"));
const QCommandLineOption kNoBackup(QStringLiteral("no-backup"));
const QCommandLineOption kSystem(QStringLiteral("system"));
const QCommandLineOption kTimeout(QStringLiteral("timeout"), {}, QStringLiteral("MS"));
const QCommandLineOption kSilence(QStringLiteral("silence"), {}, QStringLiteral("MS"));

//: %1 is the default timeout in milliseconds, %2 the default silence.
constexpr const char* kHelp = QT_TRANSLATE_NOOP(
    "RestoreCommand",
    "Usage: kestrune-cli restore FOLDER [--system] [--port PORT] [--all] [--no-backup]\n"
    "                      [--timeout MS] [--silence MS]\n"
    "Puts a backup folder (as backup writes one) back on the unit: each bank-X.syx it\n"
    "holds goes to bank X, only the presets that differ from the unit's, after what they\n"
    "overwrite was read and kept as send keeps it. A single bank file of a backup is\n"
    "restored with send. The system data (system.syx) is sent back only with --system,\n"
    "after the unit's own was kept.\n"
    "\n"
    "Options:\n"
    "  --system            send the folder's system data back too, after the banks\n"
    "  --port PORT         as for send (default: the unit's port)\n"
    "  --all               send every preset, also those the unit holds already\n"
    "  --no-backup         do not read and keep what the restore overwrites\n"
    "  --timeout MS        how long to wait for each reply (default %1)\n"
    "  --silence MS        a bank read is over after this long without a byte of it\n"
    "                      (default %2)\n"
    "  -h, --help          show this help\n");

} // namespace

RestoreCommand::RestoreCommand()
    : Command(QStringLiteral("restore"),
              tr(kHelp).arg(QString::number(device::kDefaultTimeout.count()),
                            QString::number(device::kDefaultSilence.count()))) {
    for (const QCommandLineOption& option : {kSystem, kPort, kAll, kNoBackup, kTimeout, kSilence})
        AddOption(option);
}

ExitCode RestoreCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                                 std::ostream& err) {
    const QStringList operands = parser.positionalArguments();
    if (operands.size() != 1)
        return UsageError(err, tr("expected exactly one FOLDER"));
    RestoreRequest request;
    request.folder = AbsolutePath(operands.front());
    request.port = parser.value(kPort);
    request.sendAll = parser.isSet(kAll);
    request.system = parser.isSet(kSystem);
    request.keepOverwritten = !parser.isSet(kNoBackup);
    if (const std::optional<QString> refused =
            ReadTimeoutAndSilence(parser, kTimeout, kSilence, request.timeoutMs, request.silenceMs))
        return UsageError(err, *refused);

    const DeviceOutcome outcome = RunOnTheUnit(out, err, [&request](CliServices& services) {
        return UnitRestore(services, CommandLineAdvice()).RestoreBanks(request);
    });
    return EndSend(outcome, out, err,
                   [this, &err](const QString& message) { return UsageError(err, message); });
}
