#pragma once

#include "Command.h"

// `receive (--bank X | --system) -o FILE`: a backup of a bank or of the system data.
class ReceiveCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(ReceiveCommand)

public:
    ReceiveCommand();

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;
};
