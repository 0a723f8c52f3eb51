/*
 * Lists every MIDI port the lister returns, after marking the unit's own ports by reading the
 * /proc and /sys under the given root, and prints one line for each port. Only after that output
 * is flushed and checked does it look at problems: a failed card listing ends in failure, while an
 * empty list or a unit still waiting for its firmware only adds a note on stderr. The lister and
 * the root are held from construction so that tests can supply their own.
 */
#include "PortsCommand.h"

#include "QStringOutput.h"
#include "device/MidiPort.h"
#include "device/UnitDiscovery.h"
#include "unit/DeviceFaultTexts.h"

#include <ostream>

namespace {

// The usage lines of --help.
constexpr const char* kUsage = QT_TRANSLATE_NOOP("PortsCommand", "Usage: kestrune-cli ports");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "PortsCommand",
    "Lists every MIDI port, one a line: its sequencer address (CLIENT:PORT, for --port),\n"
    "a tab, its raw port (hw:CARD,DEVICE; empty without one), a tab, and the names of the\n"
    "client and the port; the unit's ports end in a tab and \"unit\". With none, or with\n"
    "the unit waiting for its firmware, says so (on stderr) and what to do.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis = QT_TRANSLATE_NOOP("PortsCommand", "ports");
// Beside that line there.
constexpr const char* kSummary = QT_TRANSLATE_NOOP(
    "PortsCommand", "list the MIDI ports, one a line: the sequencer address (the\n"
                    "value for --port), a tab, the raw port, a tab, the client's and\n"
                    "the port's names; the unit's lines are marked");

} // namespace

// The lister and root are moved in and kept for every later Execute.
PortsCommand::PortsCommand(Lister lister, std::filesystem::path root)
    : Command(QStringLiteral("ports"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}),
      m_lister(std::move(lister)), m_root(std::move(root)) {}

ExitCode PortsCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                               std::ostream& err) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, tr("ports takes no operand"));
    // The lister runs anew on each call, so the listing reflects the ports present at that moment.
    device::t_port_list list = m_lister();
    // Marking has to happen before the lines are printed, so that the unit's lines carry their
    // mark.
    device::MarkUnitPorts(list.ports, m_root);
    for (const device::t_midi_port& port : list.ports)
        out << device::PortLine(port) << '\n';
    // Ports listed before a fault are still written and flushed; a failed write ends the command
    // before any note goes to stderr.
    out.flush();
    if (!out) {
        err << "kestrune-cli: " << tr("could not write the list of ports") << '\n';
        return ExitCode::Failure;
    }
    // A card listing error is a failure even when some ports were found and printed.
    if (list.cardListError != 0) {
        err << "kestrune-cli: " << DeviceFaultTexts::ListFault(list) << '\n';
        return ExitCode::Failure;
    }
    // An empty listing still succeeds; the note depends on whether the unit shows up among the USB
    // devices under the root.
    if (list.ports.empty()) {
        const bool unitOnUsb =
            device::UnitUsbDevicePresent(m_root / "sys" / "bus" / "usb" / "devices");
        err << "kestrune-cli: " << DeviceFaultTexts::NoPortFound(unitOnUsb) << '\n';
    } else if (device::UnitWithoutFirmwarePresent(m_root)) {
        err << "kestrune-cli: " << DeviceFaultTexts::UnitWithoutFirmwareNote() << '\n';
    }
    return ExitCode::Success;
}
