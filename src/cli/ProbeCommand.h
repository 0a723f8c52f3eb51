#pragma once

#include "UnitCommand.h"

#include <QString>

struct ProbeOutcome;

// `probe [--port PORT]`: a read-only check of the unit for a bug report, one fact a line: the road
// and port, the model, the firmware version, what comes unasked, the reply time and the time of
// a bank A dump. Only questions go to the unit; nothing is written anywhere.
class ProbeCommand : public UnitCommand {
    Q_DECLARE_TR_FUNCTIONS(ProbeCommand)

public:
    ProbeCommand();

protected:
    ExitCode ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                           std::ostream& out, std::ostream& err) override;

private:
    static QString RoadLine(const ProbeOutcome& outcome);
    static QString FirmwareLine(const ProbeOutcome& outcome);
    static QString UnaskedLine(const ProbeOutcome& outcome);
    static QString ReplyTimeLine(const ProbeOutcome& outcome);
    static QString BankLine(const ProbeOutcome& outcome);
    // The shape the system data came in, which for an XL or XL+ is not known.
    static QString SystemLine(const ProbeOutcome& outcome);
    // The 42 that ended the edit session the firmware question began; "" when none went.
    static QString SessionEndLine(const ProbeOutcome& outcome);
    // Why the probe ended early, for stderr; "" when it ran through.
    static QString EndedEarly(const ProbeOutcome& outcome);
};
