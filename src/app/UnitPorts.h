// The MIDI ports the app may talk to the unit on: the system's listing (or, in tests, a listing
// standing a fake unit's pseudo-terminal in for it), and the port chosen in Device > Ports...,
// which lasts for the session only.
#pragma once

#include "device/MidiPort.h"
#include "device/PortFault.h"
#include "device/alsa/MidiPortList.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class UnitPorts {
public:
    using Lister = std::function<device::t_port_list()>;

    // The system's ports through ALSA.
    UnitPorts();
    explicit UnitPorts(Lister lister);

    void SetLister(Lister lister) { m_lister = std::move(lister); }
    device::t_port_list List() const { return m_lister(); }

    // The port the user chose by its name (hw:<card>,<device>); none: the unit rule decides.
    void Choose(std::optional<std::string> name) { m_chosen = std::move(name); }
    const std::optional<std::string>& Chosen() const { return m_chosen; }

    // The device node to talk to: the chosen port while it is listed, else the one port that
    // names the unit; none when there is no such port.
    std::optional<QString> UnitPort() const;
    // Why there is no port to talk to, as a sentence for the user (the firmware note when the
    // unit is plugged in but has no MIDI port).
    QString NoPortText() const;
    // Which port the Device menu's commands will use, as the menu shows it ("AXE-FX II on
    // hw:1,0"), who holds it when the app would open it raw and another program has it, or that
    // no unit is connected and why.
    QString PresenceText() const;

    // Where the kernel's files are read (/proc/asound, /proc/<pid>): "/" unless a test builds
    // its own tree.
    void SetSystemRoot(std::filesystem::path root) { m_systemRoot = std::move(root); }

private:
    // Another program that holds the port the app would open raw; none on the sequencer road.
    std::optional<device::t_port_holder> OtherHolder(const device::t_port_choice& choice) const;
    // Whether the app talks to the chosen port through the ALSA sequencer.
    static bool UsesSequencer(const device::t_port_choice& choice);

    Lister m_lister;
    std::optional<std::string> m_chosen;
    std::filesystem::path m_systemRoot = "/";
};
