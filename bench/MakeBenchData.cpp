// Writes the benchmarks' data: `kestrune_bench_data presets FOLDER`, `bank FILE`, `tree FOLDER` or
// `preset-tree FOLDER COUNT`.
#include "BenchData.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    // Every kind takes one argument; only preset-tree takes a second, its COUNT, so `presets
    // FOLDER 5` (argc 4) gets the usage text. Exit code 2 marks a wrong command line, 1 a failure
    // while writing.
    if (argc != 3 && !(argc == 4 && std::string(argv[1]) == "preset-tree")) {
        std::cerr << "usage: " << argv[0]
                  << " presets FOLDER | bank FILE | tree FOLDER | preset-tree FOLDER COUNT\n";
        return 2;
    }
    const std::string what = argv[1];
    try {
        if (what == "presets")
            benchdata::WritePresetFolder(argv[2]);
        else if (what == "bank")
            benchdata::WriteBank(argv[2]);
        else if (what == "tree")
            benchdata::WriteScanTree(argv[2]);
        else if (what == "preset-tree")
            benchdata::WritePresetTree(argv[2], std::stoi(argv[3]));
        else {
            std::cerr << "unknown data '" << what << "'\n";
            return 2;
        }
    } catch (const std::exception& error) {
        // std::stoi throws when COUNT is not a number or is out of int range, and that also ends
        // here with exit code 1.
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
