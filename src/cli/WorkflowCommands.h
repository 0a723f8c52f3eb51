#pragma once

#include "ExitCode.h"

#include <iosfwd>
#include <string>
#include <vector>

// `build`, `extract` and `list`: the desktop workflows run with non-interactive answers.
// Each takes the arguments after its command name.
ExitCode RunBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
ExitCode RunExtract(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
ExitCode RunList(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
