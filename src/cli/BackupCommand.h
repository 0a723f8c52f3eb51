#pragma once

#include "UnitCommand.h"

// `backup [-o FOLDER]`: every bank of the unit and its system data into a folder of their own.
class BackupCommand : public UnitCommand {
    Q_DECLARE_TR_FUNCTIONS(BackupCommand)

public:
    BackupCommand();

protected:
    ExitCode ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                           std::ostream& out, std::ostream& err) override;
};
