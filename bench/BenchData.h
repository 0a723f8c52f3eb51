// The generated data every benchmark runs on, so the in-process figures, the whole-process
// script and a person repeating a run all measure the same bytes and trees.
#pragma once

#include <cstddef>
#include <filesystem>

namespace benchdata {

inline constexpr size_t kBankPresets = 128;

// 128 single presets, "Preset 001.syx" ... "Preset 128.syx", in one folder.
void WritePresetFolder(const std::filesystem::path& folder);

// One bank of 128 distinct presets, as bank assembly writes it.
void WriteBank(const std::filesystem::path& file);

// A tree of 20,000 entries: 5,000 presets in nested folders, beside folders, small non-preset
// ".syx" dumps and other files, as a user's collection of downloads looks.
void WriteScanTree(const std::filesystem::path& root);

// A tree of `presets` single presets and nothing else, 50 to a folder, 20 such folders to a
// collection: the shape in which a build's cost is measured as the collection grows.
void WritePresetTree(const std::filesystem::path& root, int presets);

} // namespace benchdata
