#include "CliMain.h"

#include "InfoCommand.h"
#include "KestruneVersion.h"
#include "WorkflowCommands.h"

#include <ostream>

namespace {

constexpr const char* kHelp =
    "Usage: kestrune-cli COMMAND [ARGS]\n"
    "Builds Axe-Fx II preset banks from folders and extracts banks into preset files.\n"
    "\n"
    "Commands:\n"
    "  info FILE...        tell what each file holds: a preset, a bank, another dump\n"
    "  build FOLDER [-o BANK] [--first-128] [--order FILE] [--force]\n"
    "                      build a 128-slot bank from the presets in FOLDER and its\n"
    "                      subfolders (BANK defaults to bank.syx in the current folder)\n"
    "  extract BANK -o FOLDER\n"
    "                      write each preset of BANK to its own numbered file in FOLDER\n"
    "  list FOLDER         print the presets a build would take, in bank order\n"
    "\n"
    "Options:\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "\n"
    "Output of info: one line a file, a line a preset under a bank.\n"
    "  FILE: single preset, model MM (MODEL), AT, N bytes, name \"NAME\", CHECKS\n"
    "  FILE: bank, model MM (MODEL), N bytes, P presets, CHECKS\n"
    "    POS: AT B6 B7 \"NAME\"[, model MM (MODEL)]\n"
    "      POS counts from 000; B6 B7 are header bytes 6-7 in hex; the model is named on a\n"
    "      preset's line when it differs from the first preset's\n"
    "  FILE: other dump, function FF, model MM, N bytes, CHECKS\n"
    "  FILE: not a preset dump, [model MM, function FF, ]N bytes, CHECKS\n"
    "MM and FF are the model and function bytes in hex; MODEL is Axe-Fx II, XL or XL+. AT\n"
    "is where the header sends the preset: bank and slot (A000 to F127), \"edit buffer\"\n"
    "(7F 00), or \"--\". CHECKS is \"check bytes right in all\n"
    "M messages\", \"check bytes wrong in K of M messages\" or \"no messages\". In NAME,\n"
    "\\\" \\\\ and \\x7F stand for a quote, a backslash and the character 7F. A file that\n"
    "cannot be read gets a line on stderr; info then exits with 1.\n"
    "\n"
    "Exit status: 0 on success, 1 when the job failed, 2 on a usage error.\n";

} // namespace

ExitCode RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kHelp;
        return ExitCode::Usage;
    }
    const std::string& command = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h") {
        out << kHelp;
        return ExitCode::Success;
    }
    if (command == "--version") {
        out << "kestrune-cli " KESTRUNE_VERSION "\n";
        return ExitCode::Success;
    }
    if (command == "info")
        return RunInfo(rest, out, err);
    if (command == "build")
        return RunBuild(rest, out, err);
    if (command == "extract")
        return RunExtract(rest, out, err);
    if (command == "list")
        return RunList(rest, out, err);
    err << "kestrune-cli: unknown command '" << command << "'\n"
        << "Try 'kestrune-cli --help'.\n";
    return ExitCode::Usage;
}
