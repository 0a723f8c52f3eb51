#pragma once

#include "UnitCommand.h"

struct SendRequest;

// `send FILE`: a preset or a bank to the unit, one message at a time, each confirmed.
class SendCommand : public UnitCommand {
    Q_DECLARE_TR_FUNCTIONS(SendCommand)

public:
    SendCommand();

protected:
    ExitCode ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                           std::ostream& out, std::ostream& err) override;

private:
    // What a file of the XL refused by an XL+ (or the other way) needs to go.
    static QString ConvertAdvice();
    // A cab (IR) dump: --cab N, --scratchpad K, or where its header sends it.
    ExitCode SendCab(const QCommandLineParser& parser, const SendRequest& request,
                     std::ostream& out, std::ostream& err);
};
