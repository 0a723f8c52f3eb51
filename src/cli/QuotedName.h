// A preset's name as the record lines of info and compare write it.
#pragma once

#include <string>

// The name in double quotes. Names hold 0x20..0x7F; the quote and the backslash get a backslash
// before them and 7F is written \x7F, so that a line stays one line that reads back unambiguously.
std::string QuotedName(const std::string& name);
