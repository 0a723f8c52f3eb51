// The system's raw MIDI ports, listed through ALSA. The one part of the device layer that needs
// libasound.
#pragma once

#include "MidiPort.h"

#include <string>
#include <vector>

namespace device {

struct t_port_list {
    std::vector<t_midi_port> ports; // every raw MIDI device of every card, by card and device
    std::string error;              // a sentence when ALSA could not list the cards; "" else
};

t_port_list ListMidiPorts();

} // namespace device
