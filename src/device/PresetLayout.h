// A dump seen as the presets and messages the unit takes one at a time: each preset a header
// message (function 77, 12 bytes), its data blocks (78) and a footer (79), all of one model, every
// check byte right.
#pragma once

#include "sysex/DumpFormat.h"
#include "sysex/DumpLayout.h"
#include "sysex/OtherDumps.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace device {

// The largest dump any unit takes: 6 banks of the largest presets, those of the XL
// (sysex::kLargestPresetSize; 9,946,368 bytes).
inline constexpr size_t kLargestDumpSize =
    static_cast<size_t>(sysex::kMostBanks * sysex::kBankSlots) * sysex::kLargestPresetSize;

struct t_layout_preset {
    std::vector<std::span<const uint8_t>> messages; // header, data blocks, footer
    int number = 0;                                 // from the header's bytes 6 and 7
    std::string name;                               // from the first data block
};

// Why the bytes are no such dump: the first thing that does not fit.
enum class LayoutFault {
    None,
    TooLarge,        // count: the dump's bytes, more than kLargestDumpSize
    UnendedMessage,  // byte: where the message without its F7 begins
    ByteOutside,     // byte: one that stands outside any message
    NotPartOfPreset, // a message of another function than the preset's three
    OtherModel,      // model: the message's; modelBefore: that of the messages before it
    NoHeaderFirst,   // a preset that does not begin with a header message
    FooterCheckByte, // the footer's check byte is wrong
    BlockCheckByte,  // a data block's check byte is wrong
    HeaderSize,      // count: the header message's bytes, not 12
    HeaderCheckByte, // the header's check byte is wrong
    NoFooter,        // a preset ends (a header or the dump's end comes) without its footer
    BlockCount,      // count: the preset's data blocks; expected: as many as belong
    PresetTooLarge,  // count: the preset's bytes, more than a preset of any unit
    NotWhole,        // any other rule of a whole preset broken
    NoPreset,        // the dump holds no preset
    OtherDump,       // other: a dump of another kind (a cab, a first-generation bank, ...)
};

struct t_layout_fault {
    LayoutFault kind = LayoutFault::None;
    // Where: the preset's index in the dump (from 0), the message's index in that preset (0 its
    // header; the data block of that number after it), and the preset's number once its header
    // was seen.
    size_t presetIndex = 0;
    size_t messageIndex = 0;
    std::optional<int> slot;
    size_t count = 0;
    size_t expected = 0;
    size_t byte = 0; // counting the dump's bytes from 0
    uint8_t model = 0;
    uint8_t modelBefore = 0;
    sysex::t_other_dump other;
};

struct t_preset_layout {
    std::vector<t_layout_preset> presets;
    uint8_t model = 0;
    t_layout_fault fault; // kind None when the bytes are such a dump
};

inline bool IsSound(const t_preset_layout& layout) {
    return layout.fault.kind == LayoutFault::None;
}

// Refuses a dump larger than kLargestDumpSize before anything else, and one that begins as a dump
// of another kind (sysex::RecogniseOtherDump) for what it is; then takes one message after
// the other and stops at the first that does not fit: the layout stays in proportion to the
// presets that are sound. Each preset it takes has passed sysex::CheckBankPreset, the build's
// check of a preset for a bank (32 data blocks on the Axe-Fx II; on the XL and XL+ as many as the
// dump's first).
t_preset_layout LayOutPresets(std::span<const uint8_t> dump);
// The same without the look at other dumps: for the Axe-Fx II's system data, which is presets
// numbered for the system slots and, asked for as such, is taken as what it is.
t_preset_layout LayOutPresetMessages(std::span<const uint8_t> dump);

// A header message renumbered to the preset number: bytes 6 and 7 and the check byte 10.
std::vector<uint8_t> RenumberedHeader(std::span<const uint8_t> header, int presetNumber);

} // namespace device
