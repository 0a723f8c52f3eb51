// kestrune-cli as a function over its arguments and output streams, so tests run it in-process.
#pragma once

#include "ExitCode.h"

#include <iosfwd>
#include <string>
#include <vector>

ExitCode RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
