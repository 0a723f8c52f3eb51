// Whether a byte range is one whole single-preset dump, as bank assembly needs each preset to be:
// a 12-byte header message first (renumbering rewrites its bytes 6, 7 and 10), a footer message
// last, and in between only messages, each F0 ... F7 with its check byte right and the model byte
// of the bank. A preset that passes stays whole when renumbered.
#pragma once

#include <cstdint>
#include <span>

namespace sysex {

// What is wrong with a preset's bytes, the first fault met from the front.
enum class PresetFault {
    None,
    NoHeaderFirst,  // the bytes do not begin with a 12-byte header message (function 77)
    OtherModel,     // a message carries another model byte than the one asked for
    BrokenMessage,  // a message is cut short, interrupted by F0, or bytes stand between two
    WrongCheckByte, // a message's check byte breaks the XOR rule
    NoFooterLast,   // the last message is no footer message (function 79): cut short
    TooLarge,       // longer than any single preset of a handled model
};

// The first fault of the bytes as a single-preset dump of the model, or None when it is whole.
PresetFault CheckWholePreset(std::span<const uint8_t> bytes, uint8_t modelByte);

inline bool IsWholePreset(std::span<const uint8_t> bytes, uint8_t modelByte) {
    return CheckWholePreset(bytes, modelByte) == PresetFault::None;
}

} // namespace sysex
