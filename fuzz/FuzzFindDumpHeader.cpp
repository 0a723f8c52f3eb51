// FindDumpHeader on any bytes, with the input's first six bytes as the pattern and also with a
// preset's header: the answer is the first position whose six bytes equal the pattern, wholly
// inside the range, and none when no such position exists.
#include "FuzzCheck.h"
#include "sysex/DumpFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace {

bool MatchesAt(std::span<const uint8_t> bytes, size_t position, const sysex::DumpHeader& pattern) {
    return position + pattern.size() <= bytes.size() &&
           std::equal(pattern.begin(), pattern.end(),
                      bytes.begin() + static_cast<ptrdiff_t>(position));
}

void CheckSearch(std::span<const uint8_t> bytes, const sysex::DumpHeader& pattern) {
    const std::optional<size_t> found = sysex::FindDumpHeader(bytes, pattern);
    const size_t end = found ? *found : bytes.size();
    for (size_t position = 0; position < end; ++position)
        FUZZ_CHECK(!MatchesAt(bytes, position, pattern));
    if (found)
        FUZZ_CHECK(MatchesAt(bytes, *found, pattern));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    constexpr sysex::DumpHeader kPresetHeader{0xF0, 0x00, 0x01, 0x74, 0x03, 0x77};
    CheckSearch(input, kPresetHeader);
    if (size >= sysex::kDumpHeaderSize) {
        sysex::DumpHeader pattern{};
        std::copy_n(data, pattern.size(), pattern.begin());
        CheckSearch(input.subspan(sysex::kDumpHeaderSize), pattern);
    }
    return 0;
}
