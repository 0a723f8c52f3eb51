// A port listing in which a fake unit's pseudo-terminal stands where the system's listing would
// show the unit: an AXE-FX II raw port on hw:CARD,0, marked as the unit's, with no sequencer
// address (so the app opens the pseudo-terminal itself).
#pragma once

#include "device/alsa/MidiPortList.h"
#include "support/FakeUnit.h"

#include <optional>
#include <string>

namespace fake {

inline device::t_midi_port UnitPortOn(const FakeUnit& unit, int card) {
    return {"hw:" + std::to_string(card) + ",0",
            "AXE-FX II",
            "AXE-FX II MIDI 1",
            unit.PortPath(),
            card,
            0,
            std::nullopt,
            {},
            true};
}

// The listing of that one port; none listed without a unit.
inline device::t_port_list ListingOf(const FakeUnit* unit, int card) {
    device::t_port_list listed;
    if (unit != nullptr)
        listed.ports.push_back(UnitPortOn(*unit, card));
    return listed;
}

} // namespace fake
