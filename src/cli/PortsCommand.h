#pragma once

#include "Command.h"
#include "device/alsa/MidiPortList.h"

#include <filesystem>
#include <functional>

// `ports`: every MIDI port, one record line (its sequencer address, a tab, its raw port, a tab,
// the client's and the port's names; the unit's marked); with none, or with the unit still
// waiting for its firmware, why and what to do.
class PortsCommand : public Command {
    Q_DECLARE_TR_FUNCTIONS(PortsCommand)

public:
    using Lister = std::function<device::t_port_list()>;
    // The system's listing and the root of the /proc and /sys the discovery reads; tests give
    // their own.
    explicit PortsCommand(Lister lister = device::ListMidiPorts, std::filesystem::path root = "/");

protected:
    ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                     std::ostream& err) override;

private:
    Lister m_lister;
    std::filesystem::path m_root;
};
