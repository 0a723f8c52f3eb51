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

namespace {

// One text for translators: its lines are laid out to be read in a terminal.
constexpr const char* kHelp = QT_TRANSLATE_NOOP(
    "CliMain",
    "Usage: kestrune-cli COMMAND [ARGS]\n"
    "Builds Axe-Fx II preset banks from folders and extracts banks into preset files;\n"
    "sends them to the unit and backs its banks up.\n"
    "\n"
    "Commands:\n"
    "  info [--csv] FILE...\n"
    "                      tell what each file holds: a preset, a bank, another dump;\n"
    "                      --csv: a table of the presets, a row each (see info --help)\n"
    "  build FOLDER [-o BANK] [--first-128] [--order FILE] [--force]\n"
    "        [--bank X] [--no-fill]\n"
    "                      build a 128-slot bank from the presets in FOLDER and its\n"
    "                      subfolders (BANK defaults to bank.syx in the current folder),\n"
    "                      for bank X (A by default); --no-fill leaves out the empty presets\n"
    "  extract BANK -o FOLDER\n"
    "                      write each preset of BANK to its own numbered file in FOLDER\n"
    "  list FOLDER         print the presets a build would take, in bank order\n"
    "  rename FILE NAME -o OUT [--force]\n"
    "                      write a copy of the preset in FILE named NAME (at most 31\n"
    "                      printable ASCII characters) to OUT\n"
    "  ports               list the MIDI ports, one a line: the sequencer address (the\n"
    "                      value for --port), a tab, the raw port, a tab, the client's and\n"
    "                      the port's names; the unit's lines are marked\n"
    "  send FILE [--port PORT] [--bank X | --slot SLOT | --edit-buffer] [--all]\n"
    "        [--no-backup] [--pace MS]\n"
    "                      send a preset or a bank to the unit, each message confirmed;\n"
    "                      what it overwrites is kept first, and only presets that\n"
    "                      differ from the unit's are sent\n"
    "  receive (--bank X | --system) -o FILE [--port PORT] [--force]\n"
    "                      back up a bank or the system data of the unit into FILE\n"
    "  backup [-o FOLDER] [--port PORT]\n"
    "                      back up every bank of the unit and its system data into a\n"
    "                      folder of their own\n"
    "  restore FOLDER [--system] [--port PORT] [--all] [--no-backup]\n"
    "                      put the banks of a backup folder back on the unit\n"
    "  compare FILE [OTHER] [--port PORT]\n"
    "                      compare each preset of FILE with the one the unit (or OTHER)\n"
    "                      holds at its slot, by its bytes: one line a preset, same or\n"
    "                      differs; nothing is written to the unit\n"
    "  probe [--port PORT] [--timeout MS]\n"
    "                      a read-only look at the unit for a bug report: road, model,\n"
    "                      firmware, reply time, a bank dump's time\n"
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

ExitCode RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << QCoreApplication::translate("CliMain", kHelp);
        return ExitCode::Usage;
    }
    const std::string& command = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h") {
        out << QCoreApplication::translate("CliMain", kHelp);
        return ExitCode::Success;
    }
    if (command == "--version") {
        out << "kestrune-cli " KESTRUNE_VERSION "\n";
        return ExitCode::Success;
    }
    std::unique_ptr<Command> commands[] = {
        std::make_unique<InfoCommand>(),    std::make_unique<ListCommand>(),
        std::make_unique<BuildCommand>(),   std::make_unique<ExtractCommand>(),
        std::make_unique<PortsCommand>(),   std::make_unique<SendCommand>(),
        std::make_unique<ReceiveCommand>(), std::make_unique<BackupCommand>(),
        std::make_unique<ProbeCommand>(),   std::make_unique<RestoreCommand>(),
        std::make_unique<CompareCommand>(), std::make_unique<RenameCommand>(),
    };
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
