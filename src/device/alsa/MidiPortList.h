// The system's MIDI ports, listed through ALSA: the sequencer's clients and ports joined with the
// raw MIDI devices of each card. The one part of the device layer that needs libasound.
#pragma once

#include "device/MidiPort.h"

#include <filesystem>
#include <string>
#include <vector>

namespace device {

struct t_port_list {
    std::vector<t_midi_port> ports; // every sequencer port, then the raw ports none of them bridge
    int cardListError = 0;          // ALSA's code when it could not list the cards; 0 else
};

// ALSA's own description of one of its error codes, as the system words it.
std::string AlsaErrorWords(int code);

// The listing, its ports marked by the discovery under root (UnitDiscovery.h). Without
// /dev/snd/seq, only raw ports, with no sequencer address.
t_port_list ListMidiPortsUnder(const std::filesystem::path& root);
t_port_list ListMidiPorts();

// A sequencer port as the sequencer reports it, before the join.
struct t_sequencer_port {
    t_sequencer_address address;
    std::string clientName;
    std::string portName;
    int card = -1; // snd_seq_client_info_get_card; -1 for a client of no card
};

// Joins sequencer ports with raw ports: the kernel's bridge for card C names its port after the
// raw device, or numbers it device * 32 + subdevice in the card's one client; a card with one
// client a device (virmidi) takes them in order. Raw ports no sequencer port bridges follow.
std::vector<t_midi_port> JoinPorts(const std::vector<t_sequencer_port>& sequencer,
                                   const std::vector<t_midi_port>& raw);

} // namespace device
