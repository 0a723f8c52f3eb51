// A command that talks to the unit: it declares the link options it takes (--port, --timeout,
// --silence, from SharedOptions), and this base reads them into the reach its work runs with,
// runs the work (a progress line on a terminal, Ctrl+C as a cancel) and ends the command with
// the device outcome (its message on stdout for success, on stderr otherwise; the exit status).
#pragma once

#include "CliServices.h"
#include "Command.h"
#include "InterruptFlag.h"
#include "unit/UnitReach.h"

#include <iosfwd>

struct DeviceOutcome;

class UnitCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(UnitCommand)

protected:
    // `defaults`: the waits before --timeout and --silence change them.
    UnitCommand(QString name, CommandHelp help, UnitReach defaults = {});

    // Reads the link options the command declared (a value refused is a usage error), then
    // runs ExecuteOnUnit with them.
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out, std::ostream& err) final;
    virtual ExitCode ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                                   std::ostream& out, std::ostream& err) = 0;

    const UnitReach& Defaults() const { return m_defaults; }

    // Runs `work` (given the command's services) with its progress line shown where stderr is a
    // terminal and Ctrl+C taken as a cancel; the line is ended before the outcome is returned.
    template <typename Work>
    static auto RunOnTheUnit(std::ostream& out, std::ostream& err, Work work) {
        CliServices services({}, out, err);
        services.SetProgressShown(CliServices::IsTerminal(err));
        const InterruptFlag interrupt;
        auto outcome = work(services);
        services.EndProgressLine();
        return outcome;
    }

    // Done and DoneUnconfirmed exit 0, every other kind 1 (BankNotOfModel is the caller's to
    // turn into a usage error).
    static ExitCode EndWith(const DeviceOutcome& outcome, std::ostream& out, std::ostream& err);
    // How a send ends the command: as EndWith, a bank the model lacks and a paced send that
    // would keep what it overwrites are wrong command lines, and a send stopped because nothing
    // could be kept says how to send without keeping.
    ExitCode EndSend(const DeviceOutcome& outcome, std::ostream& out, std::ostream& err) const;

private:
    UnitReach m_defaults;
};
