/*
 * Defines the backup command: its help texts and options, and ExecuteOnUnit. ExecuteOnUnit turns
 * the parsed command line into a BackupRequest, runs UnitBackup's BackUpEverything through
 * RunOnTheUnit, and ends with the exit code EndWith gives for the outcome.
 */
#include "BackupCommand.h"

#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "SharedOptions.h"
#include "unit/BackupFolders.h"
#include "unit/UnitBackup.h"

#include <QDir>

namespace {

const QCommandLineOption& kOutput = SharedOptions::kOutput;
// A flag with no value: setting it asks for the user cabs too.
const QCommandLineOption kCabs(QStringLiteral("cabs"));

// The usage lines of --help.
constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "BackupCommand",
    "Usage: kestrune-cli backup [-o FOLDER] [--cabs] [--port PORT] [--timeout MS]\n"
    "                          [--silence MS]");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "BackupCommand",
    "Backs up everything the unit holds: every bank its model has (bank-A.syx ...), its\n"
    "system data (system.syx) and unit.txt (model, firmware, port, date). Each part is\n"
    "kept only when it came whole; when one does not, the backup is removed and the\n"
    "message says which part and why.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis =
    QT_TRANSLATE_NOOP("BackupCommand", "backup [-o FOLDER] [--port PORT]");
// Beside that line there.
constexpr const char* kSummary =
    QT_TRANSLATE_NOOP("BackupCommand", "back up every bank of the unit and its system data into a\n"
                                       "folder of their own");

} // namespace

BackupCommand::BackupCommand()
    : UnitCommand(QStringLiteral("backup"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    using Options = SharedOptions;
    AddOption(Options::Output(Options::OutputOf::BackupFolder));
    AddOption({kCabs, tr("--cabs"),
               tr("also every user cab (cabs/cab-001.syx ..., 100 on an Axe-Fx\n"
                  "II, 1024 on an XL or XL+)")});
    AddOption(Options::Port(Options::PortHelp::AsForSend));
    // The defaults shown in --help come from Defaults(), the same values the command uses when no
    // option is given.
    AddOption(Options::Timeout(Options::TimeoutFor::FirstAnswer, Defaults().timeout));
    AddOption(Options::Silence(Options::SilenceEnds::ADump, Defaults().silence));
}

ExitCode BackupCommand::ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                                      std::ostream& out, std::ostream& err) {
    // Any operand at all is a usage error, since the folder may only come through -o.
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, tr("backup takes no operand; the folder goes after -o"));
    BackupRequest request;
    request.reach = reach;
    // Taken once, so the same moment both names a default folder and goes into the request.
    request.when = QDateTime::currentDateTime();
    // A folder given with -o is made absolute against the current folder and cleaned, so
    // "out/../b" run from /work becomes /work/b.
    request.folder = parser.isSet(kOutput)
                         ? QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(kOutput)))
                         : backupfolders::NewBackupFolder(request.when);
    request.cabs = parser.isSet(kCabs);

    // The lambda captures request by reference, which holds because request outlives the
    // RunOnTheUnit call.
    const DeviceOutcome outcome = RunOnTheUnit(out, err, [&request](CliServices& services) {
        return UnitBackup(services, CommandLineAdvice()).BackUpEverything(request);
    });
    return EndWith(outcome, out, err);
}
