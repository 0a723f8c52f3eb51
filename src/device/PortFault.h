// Why a port could not be opened, as facts: the node or address, what the system said and, for a
// busy raw port or a sequencer port busy because of the raw port beneath it, who holds it. The
// faces turn these into sentences.
#pragma once

#include <optional>
#include <string>

namespace device {

// A process that holds a raw MIDI device open.
struct t_port_holder {
    int pid = 0;
    std::string program; // /proc/<pid>/comm; "" when it could not be read
};

enum class OpenFault {
    None,
    NoNode,                // no device node at the path
    NodeBusy,              // another program holds the raw port
    NodeNotPermitted,      // this user may not read and write the node
    NodeIsFolder,          // a folder stands at the path
    NodeNotOpened,         // any other failure of open; systemError says which
    NotADeviceNode,        // a regular file or anything but a character device
    TerminalNotRaw,        // a terminal that refused raw mode; systemError says why
    SequencerNotOpened,    // the ALSA sequencer could not be opened; systemError says why
    SequencerPortNotMade,  // Kestrune's own sequencer port could not be made
    NoSequencerPort,       // the address names no sequencer port
    SequencerBusy,         // the subscription was refused: a program holds the raw port under it
    SequencerRefused,      // the port does not let Kestrune subscribe
    SequencerNotConnected, // any other refusal of the subscription; systemError says why
};

struct t_open_fault {
    OpenFault kind = OpenFault::None;
    std::string port;    // the node's path, or the sequencer address
    int systemError = 0; // errno where the system said why, else 0
    // NodeBusy on a raw node /dev/snd/midiC<card>D<device>, or SequencerBusy on a port the
    // listing joins to a raw device: its hw:CARD,DEVICE name, and who holds it when the kernel
    // says (for SequencerBusy both or neither).
    std::string rawName;
    std::optional<t_port_holder> holder;
};

} // namespace device
