#pragma once

#include "Command.h"
#include "ExitCode.h"

#include <iosfwd>
#include <string>
#include <vector>

// How info prints: its lines, or a CSV table of the presets.
enum class InfoFormat { Lines, Csv };

// `info FILE...`: what each file holds, one line a file (and a line a preset for a bank); as
// Csv, a header row and a row a preset.
ExitCode RunInfo(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 InfoFormat format = InfoFormat::Lines);

// The `info` verb: its options and help around RunInfo.
class InfoCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(InfoCommand)

public:
    InfoCommand();

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;
};
