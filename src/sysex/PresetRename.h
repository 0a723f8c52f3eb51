// A preset's name written anew. The name lives in the first data block, values 2 to 33 (a value
// is 16 bits in 3 septets, low first; a character is one value's low septet): at most 31
// characters padded with spaces, value 33 zero. The block's check byte and the footer (the XOR of
// every value of the preset, 3 septets low first) follow the values; every other byte stays.
#pragma once

#include "DumpLayout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sysex {

inline constexpr uint8_t kFirstNameCharacter = 0x20; // space
inline constexpr uint8_t kLastNameCharacter = 0x7E;  // tilde

// What keeps a text from being a preset's name: the first byte that is no printable ASCII
// character, else a length past 31.
struct t_name_fault {
    enum class Kind { None, NotPrintable, TooLong };
    Kind kind = Kind::None;
    size_t position = 0; // NotPrintable: the byte's index in the text, from 0
};

t_name_fault CheckPresetName(std::string_view name);

enum class RenameResult {
    Renamed,
    NotOnePreset, // no whole single preset of a handled model with 64-value data blocks
    BadName,      // CheckPresetName finds a fault
    // The footer is not the XOR of the preset's values: a value changed after the unit wrote
    // it. A rename would have to write a footer that hides that, so none is made.
    FooterMismatch,
};

// Writes the name into one whole preset, in place; nothing changes unless it is Renamed.
// The new name takes the old one's room when it fits there: the characters, then spaces up to
// the old name's first NUL, the bytes after it as they were (older firmware ends its names a
// value early). A longer name, or an old field with characters after its NUL, gets the whole
// field as the unit writes it now. So a preset renamed to its own name keeps every byte.
RenameResult RenamePreset(std::span<uint8_t> preset, std::string_view name);

} // namespace sysex
