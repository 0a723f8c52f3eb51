// Whether a byte range is one whole single-preset dump, as bank assembly needs each preset to be:
// a 12-byte header message first (renumbering rewrites its bytes 6, 7 and 10), a footer message
// last, and in between only messages, each F0 ... F7 with its check byte right and the model byte
// of the bank. A preset that passes stays whole when renumbered.
#pragma once

#include "DumpLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace sysex {

// What is wrong with a preset's bytes, the first fault met from the front.
enum class PresetFault {
    None,
    NoHeaderFirst,   // the bytes do not begin with a 12-byte header message (function 77)
    OtherModel,      // a message carries another model byte than the one asked for
    BrokenMessage,   // a message is cut short, interrupted by F0, or bytes stand between two
    WrongCheckByte,  // a message's check byte breaks the XOR rule
    NoFooterLast,    // the last message is no footer message (function 79): cut short
    TooLarge,        // longer than kLongestPresetSize
    OtherBlockCount, // whole, but with another number of data blocks than the bank's presets
};

// The first fault of the bytes as a single-preset dump of the model, or None when it is whole.
PresetFault CheckWholePreset(std::span<const uint8_t> bytes, uint8_t modelByte);

inline bool IsWholePreset(std::span<const uint8_t> bytes, uint8_t modelByte) {
    return CheckWholePreset(bytes, modelByte) == PresetFault::None;
}

// The one rule for the data blocks of the presets of one bank, kept by the build and by the send:
// every preset has at least one, and all have as many as KnownDataBlockCount says for the model
// or, where nothing is known for sure, as many as the bank's first preset.
//
// The data blocks a preset of the model has when known for sure: 32 for the Axe-Fx II. The XL
// and XL+ have 64 by report only, so none is given for them.
std::optional<int> KnownDataBlockCount(uint8_t modelByte);
// How many data blocks a preset of the bank must have; none for the first preset of a model
// with no known count (blocksOfFirst is the first preset's count once it was taken).
std::optional<int> BankDataBlockCount(uint8_t modelByte, std::optional<int> blocksOfFirst);
bool HasBankDataBlockCount(int blocks, uint8_t modelByte, std::optional<int> blocksOfFirst);

// The data blocks of a whole preset (one that CheckWholePreset takes): its messages but the
// header and the footer.
int DataBlockCount(std::span<const uint8_t> wholePreset);

// CheckWholePreset, then the rule above: OtherBlockCount for a whole preset whose data blocks do
// not fit the bank.
PresetFault CheckBankPreset(std::span<const uint8_t> bytes, uint8_t modelByte,
                            std::optional<int> blocksOfFirst);

} // namespace sysex
