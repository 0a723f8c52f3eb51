/*
 * Turns the receive options into a request and runs it on the unit. The options must name exactly
 * one of a bank, the system data or a user cab, and -o must be given. A bank letter fills the bank
 * index of a ReceiveRequest; --system leaves that index unset; a cab number builds a separate
 * CabReceiveRequest from the same target, --force and reach. RunOnTheUnit then calls either
 * UnitCabs::ReceiveCab or DeviceWorkflows::ReceiveBank. A bank the model lacks becomes a usage
 * error, an existing file without --force gets a hint to add it, and every other outcome goes
 * through EndWith.
 */
#include "ReceiveCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "SharedOptions.h"
#include "sysex/CabDump.h"
#include "unit/DeviceWorkflows.h"
#include "unit/UnitCabs.h"

namespace {

// Local names for the shared options, so that parser lookups match the options that were added.
const QCommandLineOption& kBank = SharedOptions::kBank;
const QCommandLineOption& kSystem = SharedOptions::kSystem;
const QCommandLineOption& kCab = SharedOptions::kCab;
const QCommandLineOption& kOutput = SharedOptions::kOutput;
const QCommandLineOption& kForce = SharedOptions::kForce;

// The usage lines of --help.
constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "ReceiveCommand",
    "Usage: kestrune-cli receive (--bank X | --system | --cab N) -o FILE [--port PORT]\n"
    "                           [--force]\n"
    "                           [--timeout MS] [--silence MS]");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "ReceiveCommand",
    "Backs up bank X of the unit, its system data, or user cab N, into FILE. The file is\n"
    "written only when the whole dump came with every check byte right, and as a whole.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis = QT_TRANSLATE_NOOP(
    "ReceiveCommand", "receive (--bank X | --system) -o FILE [--port PORT] [--force]");
// Beside that line there.
constexpr const char* kSummary =
    QT_TRANSLATE_NOOP("ReceiveCommand", "back up a bank or the system data of the unit into FILE");

} // namespace

ReceiveCommand::ReceiveCommand()
    : UnitCommand(QStringLiteral("receive"),
                  {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    using Options = SharedOptions;
    AddOption(Options::Bank(Options::BankOf::Receive));
    AddOption(Options::System(Options::SystemFor::Receive));
    AddOption(Options::Cab(Options::CabFor::Receive));
    AddOption(Options::Output(Options::OutputOf::ReceivedFile));
    AddOption(Options::Port(Options::PortHelp::AsForSend));
    AddOption(Options::Force(Options::ForceReplaces::File));
    AddOption(Options::Timeout(Options::TimeoutFor::FirstAnswer, Defaults().timeout));
    AddOption(Options::Silence(Options::SilenceEnds::TheDump, Defaults().silence));
}

ExitCode ReceiveCommand::ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                                       std::ostream& out, std::ostream& err) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, tr("receive takes no operand; the file goes after -o"));
    // Summing the three flags rejects both the case where none is given and the case where two or
    // more are.
    if (static_cast<int>(parser.isSet(kBank)) + static_cast<int>(parser.isSet(kSystem)) +
            static_cast<int>(parser.isSet(kCab)) !=
        1)
        return UsageError(err, tr("receive needs one of --bank X, --system or --cab N"));
    if (!parser.isSet(kOutput))
        return UsageError(err, tr("receive needs -o FILE"));
    ReceiveRequest request;
    if (parser.isSet(kBank)) {
        // An empty index means the value is not a bank letter; the message quotes what was given.
        request.bankIndex = BankLetterIndex(parser.value(kBank));
        if (!request.bankIndex)
            return UsageError(
                err, tr("--bank takes a letter from A to F, not '%1'").arg(parser.value(kBank)));
    }
    request.reach = reach;
    QString outputProblem;
    // A bad output path is reported as a plain failure, not a usage error, and before the unit is
    // contacted.
    const std::optional<QString> target = OutputFilePath(parser.value(kOutput), outputProblem);
    if (!target) {
        err << "kestrune-cli: " << outputProblem.toStdString() << '\n';
        return ExitCode::Failure;
    }
    request.target = *target;
    // --force is copied into the request before the cab request is built from it, so both requests
    // carry the same choice.
    request.replaceExisting = parser.isSet(kForce);
    std::optional<CabReceiveRequest> cab;
    if (parser.isSet(kCab)) {
        bool number = false;
        // toInt alone would accept "+3", so a leading plus is rejected separately. The upper bound
        // is the user cab count of the XL+ model.
        const int value = parser.value(kCab).toInt(&number);
        if (!number || value < 1 || value > sysex::UserCabCount(sysex::kModelXlPlus) ||
            parser.value(kCab).startsWith(u'+'))
            return UsageError(
                err, tr("--cab takes a user cab from 1 to 1024, not '%1'").arg(parser.value(kCab)));
        // Built after target, replace flag and reach are set on the bank request, since it copies
        // all three from there.
        cab = CabReceiveRequest{value, request.target, request.replaceExisting, request.reach};
    }

    // The lambda takes the cab path whenever a cab number was given, otherwise the bank or system
    // receive.
    const DeviceOutcome outcome = RunOnTheUnit(out, err, [&request, &cab](CliServices& services) {
        if (cab)
            return UnitCabs(services, CommandLineAdvice()).ReceiveCab(*cab);
        return DeviceWorkflows(services, CommandLineAdvice()).ReceiveBank(request);
    });
    // A bank letter that the unit's model does not have is reported like a bad option.
    if (outcome.kind == DeviceOutcome::Kind::BankNotOfModel)
        return UsageError(err, outcome.message);
    // With --force a TargetExists outcome is not given the hint and falls through to EndWith.
    if (outcome.kind == DeviceOutcome::Kind::TargetExists && !request.replaceExisting) {
        //: %1 tells that the file exists already.
        err << "kestrune-cli: "
            << tr("%1 Add --force to replace it.").arg(outcome.message).toStdString() << '\n';
        return ExitCode::Failure;
    }
    // Every other outcome, success included, is reported by EndWith.
    return EndWith(outcome, out, err);
}
