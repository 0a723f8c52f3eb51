// ClassifyDump on any bytes: a kind from the known set, decided by bytes 0, 1, 4, 5 and the
// length only, and ClassifyDumpContent keeping models 3, 6 and 7 alone.
#include "FuzzCheck.h"
#include "sysex/DumpFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const sysex::t_dump_info info = sysex::ClassifyDump(bytes);
    FUZZ_CHECK(info.presetKind >= sysex::kPresetKindUnknown &&
               info.presetKind <= sysex::kPresetKindFunction7D);

    // Unless the input holds at least a whole header that opens F0 00, it must read as unknown
    // with the fallback model byte 3.
    const bool hasDumpStart = size >= sysex::kDumpHeaderSize && data[0] == 0xF0 && data[1] == 0x00;
    if (!hasDumpStart) {
        FUZZ_CHECK(info.modelByte == 3 && info.presetKind == sysex::kPresetKindUnknown);
    } else {
        FUZZ_CHECK(info.modelByte == data[4]);
        // A single must carry the function header byte at offset 5 and be under 0x3FFF bytes long.
        // A bank needs the same byte, but its length is not checked.
        if (info.presetKind == sysex::kPresetKindSingle)
            FUZZ_CHECK(data[5] == sysex::kFunctionHeader && size < 0x3FFF);
        if (info.presetKind == sysex::kPresetKindBank)
            FUZZ_CHECK(data[5] == sysex::kFunctionHeader);
    }

    const int32_t fileKind = sysex::ClassifyDumpContent(bytes);
    // The content kind must equal ClassifyDump's kind for handled models, and must be unknown for
    // every other model.
    FUZZ_CHECK(fileKind == (sysex::IsHandledModel(info.modelByte) ? info.presetKind
                                                                  : sysex::kPresetKindUnknown));
    return 0;
}
