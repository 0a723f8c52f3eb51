/*
 * Turns `restore FOLDER` into a RestoreRequest and runs UnitRestore's RestoreBanks with it on the
 * unit. The constructor registers the shared options with their restore wording. ExecuteOnUnit
 * checks that there is exactly one operand, then copies the folder path, the reach and three flags
 * into the request. It runs the restore inside RunOnTheUnit, and EndSend turns the resulting
 * DeviceOutcome into the output and the exit code. The folder's contents are not looked at here;
 * what it holds is left to UnitRestore.
 */
#include "RestoreCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "SharedOptions.h"
#include "unit/UnitRestore.h"

namespace {

// References to the shared option objects, so that isSet tests the names SharedOptions declares
// for every command.
const QCommandLineOption& kAll = SharedOptions::kAll;
const QCommandLineOption& kNoBackup = SharedOptions::kNoBackup;
const QCommandLineOption& kSystem = SharedOptions::kSystem;

// The usage lines of --help.
constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "RestoreCommand",
    "Usage: kestrune-cli restore FOLDER [--system] [--port PORT] [--all] [--no-backup]\n"
    "                      [--timeout MS] [--silence MS]");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "RestoreCommand",
    "Puts a backup folder (as backup writes one) back on the unit: each bank-X.syx it\n"
    "holds goes to bank X, only the presets that differ from the unit's, after what they\n"
    "overwrite was read and kept as send keeps it. A single bank file of a backup is\n"
    "restored with send. The system data (system.syx) is sent back only with --system,\n"
    "after the unit's own was kept.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis = QT_TRANSLATE_NOOP(
    "RestoreCommand", "restore FOLDER [--system] [--port PORT] [--all] [--no-backup]");
// Beside that line there.
constexpr const char* kSummary =
    QT_TRANSLATE_NOOP("RestoreCommand", "put the banks of a backup folder back on the unit");

} // namespace

RestoreCommand::RestoreCommand()
    : UnitCommand(QStringLiteral("restore"),
                  {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    using Options = SharedOptions;
    AddOption(Options::System(Options::SystemFor::Restore));
    AddOption(Options::Port(Options::PortHelp::AsForSend));
    AddOption(Options::All(Options::AllOf::Presets));
    AddOption(Options::NoBackup(Options::NoBackupOf::Restore));
    // The help gives Defaults()'s timeout and silence as each option's default.
    AddOption(Options::Timeout(Options::TimeoutFor::EachReply, Defaults().timeout));
    AddOption(Options::Silence(Options::SilenceEnds::BankRead, Defaults().silence));
}

ExitCode RestoreCommand::ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                                       std::ostream& out, std::ostream& err) {
    const QStringList operands = parser.positionalArguments();
    // The only operand is the folder; a single bank file is restored with send, as the help says.
    if (operands.size() != 1)
        return UsageError(err, tr("expected exactly one FOLDER"));
    RestoreRequest request;
    // What AbsolutePath gives, not the operand as typed, is what the restore works on.
    request.folder = AbsolutePath(operands.front());
    request.reach = reach;
    request.sendAll = parser.isSet(kAll);
    request.system = parser.isSet(kSystem);
    // Keeping what is overwritten is the default; only --no-backup turns it off.
    request.keepOverwritten = !parser.isSet(kNoBackup);

    // The lambda captures request by reference and builds a UnitRestore from the services
    // RunOnTheUnit hands it. EndSend, the same ending send uses, reports the returned outcome.
    const DeviceOutcome outcome = RunOnTheUnit(out, err, [&request](CliServices& services) {
        return UnitRestore(services, CommandLineAdvice()).RestoreBanks(request);
    });
    return EndSend(outcome, out, err);
}
