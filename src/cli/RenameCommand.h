#pragma once

#include "Command.h"

// `rename FILE NAME -o OUT`: a copy of one preset under another name, every byte but the name's
// field, its block's check byte and the footer kept.
class RenameCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(RenameCommand)

public:
    RenameCommand();

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;
};
