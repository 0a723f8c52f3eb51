// The whole-preset check that bank assembly applies on any bytes: whatever it accepts is a whole
// dump by an independent count (every message F0 ... F7 with its check byte right, nothing
// between them, a header message first and a footer message last, one model byte throughout),
// and stays accepted once renumbered to any slot.
#include "FuzzCheck.h"
#include "sysex/DumpFormat.h"
#include "sysex/MessageCheck.h"
#include "sysex/PresetCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const uint8_t model = size > sysex::kModelByteOffset ? data[sysex::kModelByteOffset] : 3;
    if (!sysex::IsWholePreset(bytes, model))
        return 0;

    const sysex::t_check_summary checks = sysex::CheckMessages(bytes);
    FUZZ_CHECK(checks.messageCount >= 2 && checks.wrongCount == 0);
    FUZZ_CHECK(data[0] == 0xF0 && data[size - 1] == 0xF7);
    FUZZ_CHECK(data[sysex::kFunctionByteOffset] == sysex::kFunctionHeader);
    // Messages are back to back: each F7 but the last is followed by the next message's F0.
    size_t starts = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xF0) {
            ++starts;
            FUZZ_CHECK(i == 0 || data[i - 1] == 0xF7);
            FUZZ_CHECK(i + sysex::kModelByteOffset < size &&
                       data[i + sysex::kModelByteOffset] == model);
        }
        if (data[i] == 0xF7)
            FUZZ_CHECK(i + 1 == size || data[i + 1] == 0xF0);
    }
    FUZZ_CHECK(starts == checks.messageCount);
    const size_t lastStart =
        static_cast<size_t>(std::find(std::make_reverse_iterator(data + size - 1),
                                      std::make_reverse_iterator(data), uint8_t{0xF0})
                                .base() -
                            data) -
        1;
    FUZZ_CHECK(data[lastStart + sysex::kFunctionByteOffset] == sysex::kFunctionFooter);

    std::vector<uint8_t> renumbered(bytes.begin(), bytes.end());
    sysex::RenumberPreset(renumbered, static_cast<uint8_t>(data[size - 2] & 0x7F));
    FUZZ_CHECK(sysex::IsWholePreset(renumbered, model));
    return 0;
}
