// The MIDI ports of the system as Kestrune names them (sequencer and raw addresses), and the
// choice of the port to use. Nothing here touches ALSA: the listing itself is MidiPortList.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace device {

// A sequencer address as `aconnect -l` shows it: CLIENT:PORT, e.g. 16:0.
struct t_sequencer_address {
    int client = 0;
    int port = 0;
    friend bool operator==(const t_sequencer_address&, const t_sequencer_address&) = default;
};

std::string AddressText(const t_sequencer_address& address);

// One MIDI port: a sequencer port, a raw device, or both when the sequencer port is the kernel's
// bridge to the raw device.
struct t_midi_port {
    std::string name;           // the raw port, hw:<card>,<device>; "" for a sequencer-only port
    std::string cardName;       // e.g. "AXE-FX II"; for a sequencer-only port its client's name
    std::string portName;       // e.g. "AXE-FX II MIDI 1"
    std::filesystem::path node; // /dev/snd/midiC<card>D<device>; empty without a raw port
    int card = -1;              // -1 when the port belongs to no sound card
    int device = -1;            // the raw device number; -1 without a raw port
    std::optional<t_sequencer_address> sequencer; // none on a system without /dev/snd/seq
    std::string usbId;   // the card's vendor:product from /proc/asound/card<N>/usbid; "" else
    bool isUnit = false; // set by the discovery: the unit's USB vendor id, else its name
};

bool HasRawPort(const t_midi_port& port);

// /dev/snd/midiC<card>D<device>
std::filesystem::path RawMidiNode(int card, int device);

// Why no port was chosen.
enum class ChoiceFault {
    None,
    NotAName,        // the value given names no port and is no address
    NoPort,          // the system has no MIDI port at all
    NoUnitPort,      // no port is the unit's
    SeveralUnitPorts // more than one port is the unit's
};

// Which port to use, with both its addresses where they are known. A choice with neither node
// nor sequencer is an error, and fault says why.
struct t_port_choice {
    std::optional<std::filesystem::path> node;    // the raw node, when the port has one
    std::optional<t_sequencer_address> sequencer; // its sequencer address, when known
    std::string rawName;                          // hw:<card>,<device>, when known
    int card = -1;                                // the raw port's card and device, when
    int device = -1;                              // known (the busy message reads them)
    std::string portName;                         // the port's own name when it is listed
    ChoiceFault fault = ChoiceFault::None;
    std::string given;                // NotAName: the value given
    std::vector<std::string> listing; // NoUnitPort, SeveralUnitPorts: PortLine of every port
    bool noneListed = false;          // the system listed no port at all
};

bool Chosen(const t_port_choice& choice);

// A --port value: a sequencer address CLIENT:PORT, hw:<card>,<device> with numbers, the path of
// a device node (anything holding a '/'), which is taken as it is, or a listed port's name
// (hw:..., or its port or client name). A listed port gives both its addresses.
t_port_choice ResolvePort(const std::string& value, const std::vector<t_midi_port>& ports);

// Without --port: the one port of the unit (isUnit, or IsUnitPort for a port the discovery has
// not marked). None or several is an error whose listing holds the ports.
t_port_choice ChooseUnitPort(const std::vector<t_midi_port>& ports);

// Whether a port is the unit's: a known USB id decides by its vendor (2466); without one, a
// card, client or port name holding "AXE-FX", in any case.
bool IsUnitPort(const t_midi_port& port);

// One record line a port, for scripts: the sequencer address (empty without one), a tab, the
// raw port (empty without one), a tab, the client's (card's) and the port's names, and for the
// unit's port a tab and "unit".
std::string PortLine(const t_midi_port& port);

// The unit's USB vendor id, as sysfs spells it.
inline constexpr const char* kUnitUsbVendorId = "2466";

// Whether a USB device of the unit's vendor is attached: some <sysfsUsbDevices>/*/idVendor reads
// 2466. Found with no MIDI port, the interface's firmware was not loaded when it was plugged in.
bool UnitUsbDevicePresent(const std::filesystem::path& sysfsUsbDevices = "/sys/bus/usb/devices");

} // namespace device
