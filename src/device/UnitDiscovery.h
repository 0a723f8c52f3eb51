// Finding the unit and who holds a port, from the files the kernel gives: /proc/asound (a USB
// card's id, a raw device's owners), /proc/<pid>/comm and /sys/bus/usb/devices. Every function
// reads below a root given by the caller ("/" on a running system), so tests build a tree.
#pragma once

#include "MidiPort.h"
#include "PortFault.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace device {

// The unit's USB ids as the kernel spells them: the vendor, its sound device once the firmware
// is loaded, and the bare interface that still waits for its firmware.
inline constexpr const char* kUnitUsbId = "2466:8003";
inline constexpr const char* kUnitWithoutFirmwareProductId = "0003";

// Where the udev rule (res/60-kestrune-axefx2.rules) looks for the maker's firmware file; we
// never ship it.
inline constexpr const char* kUnitFirmwarePath = "/lib/firmware/kestrune/axefx2load.hex";

// <root>/proc/asound/card<N>/usbid, trimmed ("2466:8003"); "" when the card has none.
std::string CardUsbId(int card, const std::filesystem::path& root = "/");

// Fills each port's usbId from its card and marks the unit's ports (IsUnitPort).
void MarkUnitPorts(std::vector<t_midi_port>& ports, const std::filesystem::path& root = "/");

// The first "Owner PID" of <root>/proc/asound/card<N>/midi<D>; none when no owner is listed or
// the file cannot be read.
std::optional<t_port_holder> RawPortHolder(int card, int device,
                                           const std::filesystem::path& root = "/");

// A raw MIDI device's name (hw:1,0) and the process that holds it.
struct t_raw_holder {
    std::string rawName;
    t_port_holder holder;
};

// Who holds the raw device beneath the sequencer port `address` (CLIENT:PORT), where the listing
// joins one to it: the kernel opens that device for a subscription, so its raw user makes the
// subscription busy. None when the port has no raw device listed or nobody holds it.
std::optional<t_raw_holder> HolderBehindSequencerPort(const std::string& address,
                                                      const std::vector<t_midi_port>& ports,
                                                      const std::filesystem::path& root = "/");

// The card and device of a raw node /dev/snd/midiC<card>D<device>; none for another path.
std::optional<std::pair<int, int>> RawNodeNumbers(const std::filesystem::path& node);

// A raw open refused as busy: the node, and for a raw node its hw:CARD,DEVICE name and who holds
// it, when that can be found.
t_open_fault BusyNodeFault(const std::filesystem::path& node,
                           const std::filesystem::path& root = "/");

// Whether the unit is on USB still waiting for its firmware: some
// <root>/sys/bus/usb/devices/*/ with idVendor 2466 and idProduct 0003.
bool UnitWithoutFirmwarePresent(const std::filesystem::path& root = "/");

} // namespace device
