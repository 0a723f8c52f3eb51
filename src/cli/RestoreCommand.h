#pragma once

#include "UnitCommand.h"

// `restore FOLDER`: a backup folder's banks back on the unit, each to its own bank.
class RestoreCommand : public UnitCommand {
    Q_DECLARE_TR_FUNCTIONS(RestoreCommand)

public:
    RestoreCommand();

protected:
    ExitCode ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                           std::ostream& out, std::ostream& err) override;
};
