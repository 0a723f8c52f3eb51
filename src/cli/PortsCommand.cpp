#include "PortsCommand.h"

#include "device/MidiPort.h"

#include <ostream>

namespace {

constexpr const char* kHelp =
    "Usage: kestrune-cli ports\n"
    "Lists every raw MIDI port, one a line: its name for --port, a tab, and the names of\n"
    "the card and the port. With none, says so (on stderr) and why that can be.\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this help\n";

} // namespace

PortsCommand::PortsCommand(Lister lister, std::filesystem::path sysfsUsbDevices)
    : Command(QStringLiteral("ports"), QString::fromLatin1(kHelp)), m_lister(std::move(lister)),
      m_sysfsUsbDevices(std::move(sysfsUsbDevices)) {}

ExitCode PortsCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                               std::ostream& err) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, QStringLiteral("ports takes no operand"));
    const device::t_port_list list = m_lister();
    for (const device::t_midi_port& port : list.ports)
        out << device::PortLine(port) << '\n';
    out.flush();
    if (!out) {
        err << "kestrune-cli: could not write the list of ports\n";
        return ExitCode::Failure;
    }
    if (!list.error.empty()) {
        err << "kestrune-cli: " << list.error << '\n';
        return ExitCode::Failure;
    }
    if (list.ports.empty())
        err << "kestrune-cli: no MIDI port found. "
            << device::NoPortNote(device::UnitUsbDevicePresent(m_sysfsUsbDevices)) << '\n';
    return ExitCode::Success;
}
