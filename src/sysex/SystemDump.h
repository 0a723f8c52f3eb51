// The Axe-Fx II's system data (its global settings and global blocks) as the unit sends it when
// asked with 1C 03: 128 preset-shaped slots back to back, each a whole preset of the unit's model
// (a 12-byte header 77 03 <slot> 00 10, 32 data blocks, a footer), numbered 03 00 .. 03 7F in
// slot order, every check byte and footer checksum right. The unit has no bank D: id_hi 03 on
// model 03 names the system slots. What an XL or XL+ sends for its own request (function 43) is
// not known; DescribeSystemDataShape says what came, so that one look settles it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>

namespace sysex {

// Header byte 6 of the Axe-Fx II's system slots, and how many there are.
inline constexpr uint8_t kSystemSlotsHigh = 3;
inline constexpr int kSystemSlots = 128;

// What is wrong with a system dump, the first fault met from the front.
enum class SystemDumpFault {
    None,
    NotAxeFx2,   // the first message is no header of model 03 numbered 03 xx
    NotWhole,    // the preset at slotIndex is not a whole preset of the model (PresetCheck)
    Misnumbered, // the preset at slotIndex is numbered `number`, not 03 <slotIndex>
    Short,       // only slotIndex whole slots, not 128
    MoreThan128, // bytes stand after the 128th slot
};

struct t_system_dump_check {
    SystemDumpFault fault = SystemDumpFault::None;
    size_t slotIndex = 0; // the slot (from 0) the fault is in, or the slots found for Short
    int number = 0;       // Misnumbered: the header's preset number (id_hi * 128 + id_lo)
};

// Whether the bytes begin with a header message of model 03 numbered for a system slot: what
// the file is meant to be, whole or not.
bool BeginsAsSystemDump(std::span<const uint8_t> bytes);

// The bytes as an Axe-Fx II system dump: 128 whole presets of model 03, numbered 03 00 .. 03 7F
// in order, nothing before, between or after them.
t_system_dump_check CheckSystemDump(std::span<const uint8_t> bytes);

inline bool IsSystemDump(std::span<const uint8_t> bytes) {
    return CheckSystemDump(bytes).fault == SystemDumpFault::None;
}

// The shape of system data as it came from a unit of any model, for a record a user can report.
struct t_system_data_shape {
    // Whole presets back to back and nothing else: their count, and the id_hi of their headers
    // when all share one.
    std::optional<size_t> presetSlots;
    std::optional<uint8_t> slotsHigh;
    // Otherwise: its messages and the function bytes they carry.
    size_t messages = 0;
    std::set<uint8_t> functions;
};

// Messages F0 ... F7 back to back; none for anything else (the shape is then unknown).
std::optional<t_system_data_shape> DescribeSystemDataShape(std::span<const uint8_t> bytes);

} // namespace sysex
