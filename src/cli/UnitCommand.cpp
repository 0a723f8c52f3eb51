/*
 * Execute builds the reach a unit command runs with: it starts from the constructor's defaults and
 * lets the port, timeout and silence options replace them, but only for the options the subclass
 * declared. A refused millisecond value ends the command as a usage error before ExecuteOnUnit is
 * reached. EndWith and EndSend then turn a DeviceOutcome into output and an exit status: the
 * message goes to stdout with Success, or to stderr with the program prefix and Failure.
 */
#include "UnitCommand.h"

#include "DeviceCommandRun.h"
#include "QStringOutput.h"
#include "SharedOptions.h"
#include "unit/DeviceWorkflows.h"

#include <ostream>

UnitCommand::UnitCommand(QString name, CommandHelp help, UnitReach defaults)
    : Command(std::move(name), std::move(help)), m_defaults(std::move(defaults)) {}

ExitCode UnitCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                              std::ostream& err) {
    // A copy is taken so that each run starts from the defaults, and the member itself is never
    // changed by options.
    UnitReach reach = m_defaults;
    if (Declares(SharedOptions::kPort))
        reach.port = parser.value(SharedOptions::kPort);
    // These stay empty unless ReadMilliseconds fills them; an empty one leaves the reach's default
    // wait in place.
    std::optional<int> timeout;
    std::optional<int> silence;
    if (Declares(SharedOptions::kTimeout)) {
        // A non-empty result is the refusal's message, and it ends the command with a usage status
        // before any unit is reached.
        if (std::optional<QString> refused =
                ReadMilliseconds(parser, {{&SharedOptions::kTimeout, 1, &timeout}}))
            return UsageError(err, *refused);
    }
    if (Declares(SharedOptions::kSilence)) {
        if (std::optional<QString> refused =
                ReadMilliseconds(parser, {{&SharedOptions::kSilence, 1, &silence}}))
            return UsageError(err, *refused);
    }
    if (timeout)
        reach.timeout = std::chrono::milliseconds(*timeout);
    if (silence)
        reach.silence = std::chrono::milliseconds(*silence);
    return ExecuteOnUnit(parser, reach, out, err);
}

ExitCode UnitCommand::EndWith(const DeviceOutcome& outcome, std::ostream& out, std::ostream& err) {
    if (outcome.Succeeded()) {
        out << outcome.message << '\n';
        out.flush();
        return ExitCode::Success;
    }
    // Any outcome that did not succeed lands here, prefixed with the program name, whatever its
    // kind.
    err << "kestrune-cli: " << outcome.message << '\n';
    return ExitCode::Failure;
}

ExitCode UnitCommand::EndSend(const DeviceOutcome& outcome, std::ostream& out,
                              std::ostream& err) const {
    using Kind = DeviceOutcome::Kind;
    // These kinds are mistakes in the command line rather than device failures, so they exit with
    // the usage status and never reach EndWith.
    if (outcome.kind == Kind::BankNotOfModel || outcome.kind == Kind::NotOnePreset)
        return UsageError(err, outcome.message);
    if (outcome.kind == Kind::CannotKeep)
        return UsageError(
            err, outcome.message + u' ' +
                     QCoreApplication::translate("DeviceCommandRun",
                                                 "Add --no-backup to send without keeping them."));
    if (!outcome.keepingFailed)
        return EndWith(outcome, out, err);
    // The outcome is a const reference, so the hint is added to a copy. Success or failure is
    // still decided by EndWith from the unchanged kind.
    DeviceOutcome told = outcome;
    told.message += u' ' + QCoreApplication::translate(
                               "DeviceCommandRun",
                               "Add --no-backup to send without keeping what is overwritten.");
    return EndWith(told, out, err);
}
