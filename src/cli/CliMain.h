// kestrune-cli as a function over its arguments and output streams, so tests run it in-process.
#pragma once

#include "ExitCode.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class Command;

ExitCode RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Every command, in the order the program's help lists them.
std::vector<std::unique_ptr<Command>> AllCommands();
