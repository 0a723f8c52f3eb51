// Which road to the unit a chosen port is taken by: the ALSA sequencer, which the kernel shares
// between programs, or the raw MIDI device, which only one program can hold.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace device {

enum class Road { Raw, Sequencer };

struct t_road {
    Road road = Road::Raw;
    std::filesystem::path node;   // Raw: the device node to open
    std::string sequencerAddress; // Sequencer: CLIENT:PORT
};

// Where the sequencer's device node is; on a system without it only the raw road is there.
inline constexpr const char* kSequencerNode = "/dev/snd/seq";

// A sequencer address as aconnect shows it, CLIENT:PORT in numbers (16:0).
bool IsSequencerAddress(const std::string& value);
// A --port value that names a raw port: hw:CARD,DEVICE or the path of a device node.
bool NamesRawPort(const std::string& value);

// The road for a port the user gave as `value` ("" without --port) and that was found with
// these addresses. A raw port named is taken raw; otherwise the sequencer where there is one
// and the port has an address on it, else the raw node. None when the port has neither.
std::optional<t_road> ChooseRoad(const std::string& value,
                                 const std::optional<std::filesystem::path>& node,
                                 const std::optional<std::string>& sequencerAddress,
                                 bool sequencerPresent);

} // namespace device
