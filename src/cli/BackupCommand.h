#pragma once

#include "Command.h"

// `backup [-o FOLDER]`: every bank of the unit and its system data into a folder of their own.
class BackupCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(BackupCommand)

public:
    BackupCommand();

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;
};
