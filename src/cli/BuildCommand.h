#pragma once

#include "Command.h"

// `build FOLDER`: a bank of the presets in the folder and its subfolders, as the desktop app
// builds it after a drop, with the dialogs' answers taken from the options.
class BuildCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(BuildCommand)

public:
    BuildCommand();

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;
};
