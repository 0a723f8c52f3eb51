/*
 * Compares two presets byte for byte, skipping the header's number bytes and its check byte.
 */
#include "PresetCompare.h"

#include "DumpFormat.h"

#include <algorithm>

namespace sysex {

namespace {

bool IsNumbering(size_t offset) {
    return offset == kPresetNumberHigh || offset == kPresetNumberLow ||
           offset == kHeaderCheckOffset;
}

} // namespace

bool SameApartFromNumber(std::span<const uint8_t> one, std::span<const uint8_t> other) {
    if (one.size() != other.size())
        return false;
    // min keeps the header loop inside a range shorter than a header; the bytes after the header
    // are compared whole.
    const size_t header = std::min(one.size(), kHeaderMessageSize);
    for (size_t offset = 0; offset < header; ++offset)
        if (!IsNumbering(offset) && one[offset] != other[offset])
            return false;
    return std::equal(one.begin() + static_cast<std::ptrdiff_t>(header), one.end(),
                      other.begin() + static_cast<std::ptrdiff_t>(header));
}

} // namespace sysex
