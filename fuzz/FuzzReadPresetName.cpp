// ReadPresetName on any bytes, with the input's first six bytes as the bank signature: a name of
// at most 31 printable characters without trailing blanks, and none without a data block.
#include "FuzzCheck.h"
#include "sysex/DumpFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    sysex::DumpHeader signature{0xF0, 0x00, 0x01, 0x74, 0x03, 0x77};
    std::copy_n(data, std::min(size, signature.size()), signature.begin());
    const sysex::DumpHeader signatureBefore = signature;

    const std::string name = sysex::ReadPresetName(signature, bytes);
    FUZZ_CHECK(signature == signatureBefore);
    FUZZ_CHECK(name.size() <= 31);
    FUZZ_CHECK(name.empty() || name.back() != ' ');
    for (const char character : name)
        FUZZ_CHECK(static_cast<unsigned char>(character) >= 0x20 &&
                   static_cast<unsigned char>(character) <= 0x7F);

    sysex::DumpHeader blockHeader = signature;
    blockHeader[5] = sysex::kFunctionDataBlock;
    if (!sysex::FindDumpHeader(bytes, blockHeader))
        FUZZ_CHECK(name.empty());
    return 0;
}
