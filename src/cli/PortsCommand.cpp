#include "PortsCommand.h"

#include "QStringOutput.h"
#include "device/MidiPort.h"

#include <ostream>

namespace {

constexpr const char* kHelp = QT_TRANSLATE_NOOP(
    "PortsCommand",
    "Usage: kestrune-cli ports\n"
    "Lists every raw MIDI port, one a line: its name for --port, a tab, and the names of\n"
    "the card and the port. With none, says so (on stderr) and why that can be.\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this help\n");

} // namespace

PortsCommand::PortsCommand(Lister lister, std::filesystem::path sysfsUsbDevices)
    : Command(QStringLiteral("ports"), tr(kHelp)), m_lister(std::move(lister)),
      m_sysfsUsbDevices(std::move(sysfsUsbDevices)) {}

ExitCode PortsCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                               std::ostream& err) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, tr("ports takes no operand"));
    const device::t_port_list list = m_lister();
    for (const device::t_midi_port& port : list.ports)
        out << device::PortLine(port) << '\n';
    out.flush();
    if (!out) {
        err << "kestrune-cli: " << tr("could not write the list of ports") << '\n';
        return ExitCode::Failure;
    }
    if (!list.error.empty()) {
        err << "kestrune-cli: " << list.error << '\n';
        return ExitCode::Failure;
    }
    if (list.ports.empty())
        //: %1 says why there can be none.
        err << "kestrune-cli: "
            << tr("no MIDI port found. %1")
                   .arg(QString::fromStdString(
                       device::NoPortNote(device::UnitUsbDevicePresent(m_sysfsUsbDevices))))
            << '\n';
    return ExitCode::Success;
}
