#pragma once

#include "Command.h"
#include "device/MidiPortList.h"

#include <filesystem>
#include <functional>

// `ports`: every raw MIDI port, one a line (its name for --port, a tab, the card's and the
// port's names); with none, why that can be.
class PortsCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(PortsCommand)

public:
    using Lister = std::function<device::t_port_list()>;
    // The system's listing and USB devices; tests give their own.
    explicit PortsCommand(Lister lister = device::ListMidiPorts,
                          std::filesystem::path sysfsUsbDevices = "/sys/bus/usb/devices");

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;

private:
    Lister m_lister;
    std::filesystem::path m_sysfsUsbDevices;
};
