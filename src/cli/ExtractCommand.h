#pragma once

#include "Command.h"

// `extract BANK -o FOLDER`: each preset of the bank to its own numbered file in the folder.
class ExtractCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(ExtractCommand)

public:
    ExtractCommand();

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;
};
