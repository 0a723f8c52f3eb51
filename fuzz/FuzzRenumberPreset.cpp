// RenumberPreset on any bytes and slot: a range of 11 bytes or more changes in bytes 6, 7 and 10
// only (00, the slot, the check byte of bytes 0-9); a shorter range is left as it was.
#include "FuzzCheck.h"
#include "sysex/DumpFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> before(data, data + size);
    std::vector<uint8_t> bytes = before;
    const auto slot = static_cast<uint8_t>(size == 0 ? 0 : data[size - 1] & 0x7F);
    sysex::RenumberPreset(bytes, slot);

    FUZZ_CHECK(bytes.size() == before.size());
    for (size_t i = 0; i < size; ++i) {
        const bool rewritten = size >= 11 && (i == 6 || i == 7 || i == 10);
        if (!rewritten)
            FUZZ_CHECK(bytes[i] == before[i]);
    }
    if (size >= 11) {
        FUZZ_CHECK(bytes[6] == 0 && bytes[7] == slot);
        FUZZ_CHECK(bytes[10] == sysex::CheckByte(std::span<const uint8_t>(bytes).first(10)));
    }
    return 0;
}
