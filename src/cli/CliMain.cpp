/*
 * Turns the program's arguments into one command's run and its exit code. RunCli checks only the
 * first argument for -h, --help or --version; any other first word is looked up by name among the
 * commands that AllCommands makes, and the remaining arguments go to that command's Run. The help
 * text is put together on demand from a translated head, each command's Listing in AllCommands
 * order, and a translated tail. With no arguments or an unknown command, it writes to the error
 * stream and returns ExitCode::Usage.
 */
#include "CliMain.h"

#include "BackupCommand.h"
#include "BuildCommand.h"
#include "CompareCommand.h"
#include "ExtractCommand.h"
#include "InfoCommand.h"
#include "KestruneVersion.h"
#include "ListCommand.h"
#include "PortsCommand.h"
#include "ProbeCommand.h"
#include "QStringOutput.h"
#include "RawText.h"
#include "ReceiveCommand.h"
#include "RenameCommand.h"
#include "RestoreCommand.h"
#include "SendCommand.h"

#include <QCoreApplication>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// The program's help around its list of commands, which each command gives; one text each for
// translators, laid out to be read in a terminal.
constexpr const char* kHelpHead = QT_TRANSLATE_NOOP(
    "CliMain", "Usage: kestrune-cli COMMAND [ARGS]\n"
               "Builds Axe-Fx II preset banks from folders and extracts banks into preset files;\n"
               "sends them to the unit and backs its banks up.\n"
               "\n"
               "Commands:\n");
// One translatable text with the global options, the line formats that info writes and the exit
// statuses. Any wording change here reaches translators as a change to the whole text.
constexpr const char* kHelpTail = QT_TRANSLATE_NOOP(
    "CliMain",
    "\n"
    "Options:\n"
    "  -h, --help          show this help; after a command, that command's help\n"
    "  --version           show the version\n"
    "  --                  ends the options: what follows is a file or folder\n"
    "\n"
    "Output of info: one line a file, a line a preset under a bank.\n"
    "  FILE: single preset, model MM (MODEL), AT, N bytes, name \"NAME\", CHECKS\n"
    "  FILE: bank, model MM (MODEL), N bytes, P presets, CHECKS\n"
    "    POS: AT B6 B7 \"NAME\"[, model MM (MODEL)]\n"
    "      POS counts from 000; B6 B7 are header bytes 6-7 in hex; the model is named on a\n"
    "      preset's line when it differs from the first preset's\n"
    "  FILE: cab (IR) dump, model MM (MODEL), CAB, N bytes, name \"NAME\", CHECKS\n"
    "  FILE: first-generation Axe-Fx bank: not for the Axe-Fx II, N bytes, CHECKS\n"
    "  FILE: PRODUCT preset dump: not for the Axe-Fx II, model MM, N bytes, CHECKS\n"
    "  FILE: other dump, function FF, model MM, N bytes, CHECKS\n"
    "  FILE: not a preset dump, [model MM, function FF, ]N bytes, CHECKS\n"
    "MM and FF are the model and function bytes in hex; MODEL is Axe-Fx II, XL or XL+. AT\n"
    "is where the header sends the preset: bank and slot (A000 to F127), \"edit buffer\"\n"
    "(7F 00), or \"--\". CAB is where the cab goes: \"user cab N\" (1 to 100, 1024 on an\n"
    "XL or XL+), \"scratchpad K\" (1 to 4), \"the current cab slot\" (7F), or \"slot SS\",\n"
    "the header's slot byte in hex, for a slot the model does not have. PRODUCT is FX8,\n"
    "AX8, Axe-Fx III or first-generation Axe-Fx. CHECKS is\n"
    "\"check bytes right in all M messages\", \"check bytes wrong in K of M messages\" or\n"
    "\"no messages\". In NAME, \\\" \\\\ and \\x7F stand for a quote, a backslash and the\n"
    "character 7F. A file that cannot be read gets a line on stderr; info then exits\n"
    "with 1.\n"
    "\n"
    "Exit status: 0 on success, 1 when the job failed, 2 on a usage error.\n");

} // namespace

// Each call makes a fresh set of commands that the caller owns. The order of the pushes is the
// order of the help's listing. It is also the order RunCli searches, so if two names were equal,
// the earlier command would win.
std::vector<std::unique_ptr<Command>> AllCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<InfoCommand>());
    commands.push_back(std::make_unique<BuildCommand>());
    commands.push_back(std::make_unique<ExtractCommand>());
    commands.push_back(std::make_unique<ListCommand>());
    commands.push_back(std::make_unique<RenameCommand>());
    commands.push_back(std::make_unique<PortsCommand>());
    commands.push_back(std::make_unique<SendCommand>());
    commands.push_back(std::make_unique<ReceiveCommand>());
    commands.push_back(std::make_unique<BackupCommand>());
    commands.push_back(std::make_unique<RestoreCommand>());
    commands.push_back(std::make_unique<CompareCommand>());
    commands.push_back(std::make_unique<ProbeCommand>());
    return commands;
}

ExitCode RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::vector<std::unique_ptr<Command>> commands = AllCommands();
    // Built only when help is printed; it reads the commands by reference, so they must outlive
    // each call.
    const auto help = [&commands] {
        QString text = QCoreApplication::translate("CliMain", kHelpHead);
        for (const auto& each : commands)
            text += each->Listing();
        return text + QCoreApplication::translate("CliMain", kHelpTail);
    };
    // No arguments at all is a usage error, so the help goes to the error stream, not the output
    // stream.
    if (args.empty()) {
        err << help();
        return ExitCode::Usage;
    }
    const std::string& command = args.front();
    // Everything after the command word, e.g. {"build", "X", "-o", "b.syx"} gives {"X", "-o",
    // "b.syx"}.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Only a first word is taken as the program's own option; "build --help" reaches the build
    // command, which prints its own help.
    if (command == "--help" || command == "-h") {
        out << help();
        return ExitCode::Success;
    }
    if (command == "--version") {
        out << "kestrune-cli " KESTRUNE_VERSION "\n";
        return ExitCode::Success;
    }
    // An exact, case-sensitive match of the command's name, as UTF-8, against the word as typed.
    for (const auto& each : commands) {
        if (each->Name().toStdString() == command)
            return each->Run(rest, out, err);
    }
    //: %1 is the word given as the command.
    err << "kestrune-cli: "
        << WithRawValue(QCoreApplication::translate("CliMain", "unknown command '%1'"), command)
        << '\n'
        << QCoreApplication::translate("CliMain", "Try 'kestrune-cli --help'.") << '\n';
    return ExitCode::Usage;
}
