// A dump seen as the presets and messages the unit takes one at a time: each preset a header
// message (function 77, 12 bytes), its data blocks (78) and a footer (79), all of one model, every
// check byte right.
#pragma once

#include "sysex/DumpFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace device {

// The header layout is the byte layer's (sysex/DumpFormat.h).
inline constexpr size_t kHeaderMessageSize = sysex::kHeaderMessageSize;
inline constexpr size_t kHeaderIdHighOffset = sysex::kPresetNumberHigh;
inline constexpr size_t kHeaderIdLowOffset = sysex::kPresetNumberLow;

// The largest dump any unit takes: 6 banks of XL presets, each a 12-byte header, 64 data blocks
// of 202 bytes and an 11-byte footer (9,946,368 bytes).
inline constexpr size_t kLargestPresetSize = 12 + 64 * 202 + 11;
inline constexpr size_t kLargestDumpSize =
    static_cast<size_t>(sysex::kMostBanks * sysex::kBankSlots) * kLargestPresetSize;

struct t_layout_preset {
    std::vector<std::span<const uint8_t>> messages; // header, data blocks, footer
    int number = 0;                                 // from the header's bytes 6 and 7
    std::string name;                               // from the first data block
};

struct t_preset_layout {
    std::vector<t_layout_preset> presets;
    uint8_t model = 0;
    // When the bytes are no such dump: a sentence, and where the fault is (the preset's index
    // in the dump, counted from 0, and the message's index in that preset).
    std::string error;
    size_t errorPreset = 0;
    size_t errorMessage = 0;
    std::optional<int> errorSlot; // the number of that preset, when its header was seen
};

// The data blocks a preset of the model has when known for sure: 32 for the Axe-Fx II. For the
// XL and XL+ (64 reported) every preset of a dump must have as many as its first. The rule is
// the byte layer's, which the build keeps too: each preset LayOutPresets takes has passed
// sysex::CheckBankPreset, the build's check of a preset for a bank.
std::optional<int> KnownDataBlockCount(uint8_t model);

// Refuses a dump larger than kLargestDumpSize before anything else, then takes one message after
// the other and stops at the first that does not fit: the layout stays in proportion to the
// presets that are sound.
t_preset_layout LayOutPresets(std::span<const uint8_t> dump);

// "the header", "data block 5" (counting from 1) or "the footer" of a preset of that many
// messages.
std::string MessageName(size_t messageIndex, size_t messageCount);

// A header message renumbered to the preset number: bytes 6 and 7 and the check byte 10.
std::vector<uint8_t> RenumberedHeader(std::span<const uint8_t> header, int presetNumber);

} // namespace device
