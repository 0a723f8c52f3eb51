// The raw MIDI ports of the system as Kestrune names them, and the choice of the port to use.
// Nothing here touches ALSA: the listing itself is MidiPortList.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace device {

struct t_midi_port {
    std::string name;           // what --port takes: hw:<card>,<device>
    std::string cardName;       // e.g. "AXE-FX II"
    std::string portName;       // e.g. "AXE-FX II MIDI 1"
    std::filesystem::path node; // /dev/snd/midiC<card>D<device>
    int card = 0;
    int device = 0;
};

// /dev/snd/midiC<card>D<device>
std::filesystem::path RawMidiNode(int card, int device);

struct t_port_choice {
    std::optional<std::filesystem::path> node; // the node to open; none on error
    std::string portName;                      // the port's own name when it is a listed port
    std::string reason;                        // a sentence for the user when node is none
};

// A --port value: hw:<card>,<device> with numbers, the name of a listed port, or the path of a
// device node (anything holding a '/'), which is taken as it is.
t_port_choice ResolvePort(const std::string& value, const std::vector<t_midi_port>& ports);

// Without --port: the one port whose card or port name holds "AXE-FX", in any case. None or
// several is an error whose reason lists the ports.
t_port_choice ChooseUnitPort(const std::vector<t_midi_port>& ports);

// One line a port: its name for --port, a tab, the card's and the port's names.
std::string PortLine(const t_midi_port& port);

// The unit's USB vendor id, as sysfs spells it.
inline constexpr const char* kUnitUsbVendorId = "2466";

// Whether a USB device of the unit's vendor is attached: some <sysfsUsbDevices>/*/idVendor reads
// 2466. Found with no MIDI port, the interface's firmware was not loaded when it was plugged in.
bool UnitUsbDevicePresent(const std::filesystem::path& sysfsUsbDevices = "/sys/bus/usb/devices");

// What to tell a user who has no MIDI port at all (or none of the unit), given whether a USB
// device of the unit's vendor is present.
std::string NoPortNote(bool unitUsbDevicePresent);

} // namespace device
