// What a dump would change where it goes: each of its presets against the preset held at the
// same number (on the unit, or in another file), by their bytes apart from the numbering. Two
// presets that share a name may differ; a preset moved to another slot is still the same.
#pragma once

#include "device/SendSession.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A preset held somewhere: its whole bytes and its name.
struct HeldPreset {
    std::vector<uint8_t> bytes;
    std::string name;
};
// The presets held somewhere, by preset number (bank * 128 + slot).
using HeldPresets = std::map<int, HeldPreset>;

struct SlotComparison {
    int number = 0;         // where the file's preset goes
    size_t presetIndex = 0; // its place in the file, from 0
    bool same = false;      // the held preset has the same bytes apart from the numbering
    bool held = false;      // anything is held at that number
    std::string heldName;   // the held preset's name ("" when nothing is held)
    std::string fileName;   // the file's preset's name
};

// A preset of a layout as its whole bytes (header to footer).
std::span<const uint8_t> WholePreset(const device::t_layout_preset& preset);

// Adds a sound dump's presets to `held` at the numbers their headers carry; the edit buffer is
// left out, as nothing stores it.
void AddHeldPresets(const device::t_preset_layout& layout, HeldPresets& held);

// One row a preset of the plan, in the plan's order. The edit buffer is never compared: a row
// for it holds nothing.
std::vector<SlotComparison> CompareSlots(const device::t_send_plan& plan, const HeldPresets& held);

// The banks the plan writes into (the edit buffer writes into none), in order.
std::vector<int> BanksWrittenBy(const device::t_send_plan& plan);

// The plan with only the presets at `indexes` (places in the plan, in order).
device::t_send_plan OnlyPresets(const device::t_send_plan& plan, std::span<const size_t> indexes);
