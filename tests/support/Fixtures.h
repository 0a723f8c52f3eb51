// Small dumps built in code for tests: a preset with a given name, model byte and size, banks of
// such presets, and where the real device dumps are.
#pragma once

#include "sysex/DumpFormat.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

struct PresetSpec {
    std::string name;          // written into values 2..32 of the first data block, space padded
    uint8_t modelByte = 3;
    int dataBlocks = 32;       // data blocks of 202 bytes each
    uint8_t presetNumber = 0;  // header byte 7 (byte 6 is 0)
};

// A well-formed single preset: header message, data blocks, footer; every check byte valid.
Bytes MakePreset(const PresetSpec& spec);

// Presets back to back.
Bytes Concat(const std::vector<Bytes>& parts);

// Folder of the real device dumps, or none when it is absent (tests then skip, saying so).
std::optional<std::filesystem::path> RealDataDir();

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

} // namespace fixtures
