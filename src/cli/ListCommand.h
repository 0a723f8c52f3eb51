#pragma once

#include "Command.h"

// `list FOLDER`: the presets a build of the folder would take, one path a line, in bank order.
class ListCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(ListCommand)

public:
    ListCommand();

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;
};
