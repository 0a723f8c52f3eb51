// kestrune_demo_presets FOLDER: writes a few named single presets into subfolders of FOLDER, so
// that the bank workflows can be shown without device dumps. Each is the empty preset with a
// name written into its first data block and that block's check byte made right again.
#include "sysex/DumpFormat.h"
#include "sysex/EmptyPreset.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The first data block follows the 12-byte header message. Its name is values 2..32, one
// character in the first byte of each three-byte value; the values start 8 bytes into the block.
constexpr size_t kFirstBlockAt = 12;
constexpr size_t kBlockSize = 202;
constexpr size_t kNameAt = kFirstBlockAt + 8 + 3 * 2;
constexpr size_t kNameLength = 31;
constexpr size_t kBlockCheckAt = kFirstBlockAt + kBlockSize - 2;

struct t_demo_preset {
    std::string_view folder;
    std::string_view name;
};

// clang-format off
constexpr auto kDemoPresets = std::to_array<t_demo_preset>({
    {"Clean",  "Glass Clean"},
    {"Clean",  "Warm Jazz"},
    {"Crunch", "Plexi Crunch"},
    {"Crunch", "Edge of Breakup"},
    {"Lead",   "Solo Boost"},
    {"Lead",   "Ambient Swell"},
});
// clang-format on

std::vector<uint8_t> NamedPreset(std::string_view name) {
    const auto empty = sysex::EmptyPreset();
    std::vector<uint8_t> preset(empty.begin(), empty.end());
    for (size_t i = 0; i < kNameLength; ++i)
        preset[kNameAt + 3 * i] = i < name.size() ? static_cast<uint8_t>(name[i]) : uint8_t{' '};
    const auto blockBeforeCheck =
        std::span<const uint8_t>(preset).subspan(kFirstBlockAt, kBlockCheckAt - kFirstBlockAt);
    preset[kBlockCheckAt] = sysex::CheckByte(blockBeforeCheck);
    return preset;
}

bool WritePreset(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: kestrune_demo_presets FOLDER\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const t_demo_preset& demo : kDemoPresets) {
        const std::filesystem::path folder = root / demo.folder;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / (std::string(demo.name) + ".syx");
        if (error || !WritePreset(file, NamedPreset(demo.name))) {
            std::cerr << "kestrune_demo_presets: cannot write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
