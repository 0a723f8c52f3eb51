// kestrune-cli run in-process: its exit code and what it wrote to each stream.
#pragma once

#include "cli/CliMain.h"

#include <sstream>
#include <string>
#include <vector>

struct CliRun {
    ExitCode code;
    std::string out;
    std::string err;
};

inline CliRun RunCommand(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const ExitCode code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}
