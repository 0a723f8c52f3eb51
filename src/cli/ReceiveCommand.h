#pragma once

#include "UnitCommand.h"

// `receive (--bank X | --system) -o FILE`: a backup of a bank or of the system data.
class ReceiveCommand : public UnitCommand {
    Q_DECLARE_TR_FUNCTIONS(ReceiveCommand)

public:
    ReceiveCommand();

protected:
    ExitCode ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                           std::ostream& out, std::ostream& err) override;
};
