// RenamePreset on any bytes and any name: nothing changes unless it renames; a rename keeps the
// size, changes only the first data block and the footer, leaves a preset the unit takes whole,
// and reads back as the name given (its trailing spaces trimmed, as names are read). Renaming
// again to the same name changes nothing.
#include "FuzzCheck.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"
#include "sysex/PresetRename.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kFooterSize = 11;
constexpr size_t kDataBlockSize = 202;

std::string Trimmed(std::string name) {
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte says how long the name is; the name's bytes follow; the rest is the preset.
    if (size == 0)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 40, size - 1);
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    const std::vector<uint8_t> before(data + 1 + nameLength, data + size);
    std::vector<uint8_t> bytes = before;

    const sysex::RenameResult result = sysex::RenamePreset(bytes, name);
    FUZZ_CHECK(bytes.size() == before.size());
    if (result != sysex::RenameResult::Renamed) {
        FUZZ_CHECK(bytes == before);
        return 0;
    }
    FUZZ_CHECK(sysex::CheckPresetName(name).kind == sysex::t_name_fault::Kind::None);
    FUZZ_CHECK(bytes.size() > kHeaderSize + kDataBlockSize + kFooterSize);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool firstBlock = i >= kHeaderSize && i < kHeaderSize + kDataBlockSize;
        const bool footer = i >= bytes.size() - kFooterSize;
        if (!firstBlock && !footer)
            FUZZ_CHECK(bytes[i] == before[i]);
    }
    const uint8_t model = bytes[4];
    FUZZ_CHECK(sysex::IsWholePreset(bytes, model));
    const std::optional<sysex::DumpHeader> header = sysex::LeadingDumpHeader(bytes);
    FUZZ_CHECK(header.has_value());
    FUZZ_CHECK(sysex::ReadPresetName(*header, bytes) == Trimmed(name));

    const std::vector<uint8_t> renamed = bytes;
    FUZZ_CHECK(sysex::RenamePreset(bytes, name) == sysex::RenameResult::Renamed);
    FUZZ_CHECK(bytes == renamed);
    return 0;
}
