// Whether two whole presets are the same sound: their bytes compared, apart from where the
// header sends them. A preset read from slot B005 and the same preset in a file numbered for
// A000 are the same; two presets that only share a name are not.
#pragma once

#include <cstdint>
#include <span>

namespace sysex {

// Equal sizes and equal bytes everywhere but the header's number (bytes 6 and 7) and the
// header's check byte (10), which follows from them.
bool SameApartFromNumber(std::span<const uint8_t> one, std::span<const uint8_t> other);

} // namespace sysex
