// The empty preset: a complete 6487-byte single-preset dump (model 3) whose name is empty.
// Bank assembly fills every free slot with a renumbered copy of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sysex {

inline constexpr size_t kEmptyPresetSize = 6487;

// Read-only bytes compiled into the program; work on a copy.
std::span<const uint8_t, kEmptyPresetSize> EmptyPreset();

} // namespace sysex
