#include "cli/CliMain.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return static_cast<int>(RunCli(args, std::cout, std::cerr));
}
