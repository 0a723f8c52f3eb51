#pragma once

#include "Command.h"

// `restore FOLDER`: a backup folder's banks back on the unit, each to its own bank.
class RestoreCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(RestoreCommand)

public:
    RestoreCommand();

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;
};
