// CutBank on any bytes: the records lie end to end from the first byte to the last, so laid
// end to end they give back the input; each later record starts at a preset header (the first
// six bytes with any model byte), and no such header is left inside a record; each record
// carries the name ReadPresetName gives it under its own first six bytes.
#include "FuzzCheck.h"
#include "sysex/DumpFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

bool SignatureAt(std::span<const uint8_t> bank, size_t position) {
    if (position + sysex::kDumpHeaderSize > bank.size())
        return false;
    for (size_t index = 0; index < sysex::kDumpHeaderSize; ++index) {
        if (index != sysex::kModelByteOffset && bank[position + index] != bank[index])
            return false;
    }
    return true;
}

void CheckRecordsTileTheBank(std::span<const uint8_t> bank,
                             const std::vector<sysex::t_preset>& records) {
    if (bank.empty()) {
        FUZZ_CHECK(records.empty());
        return;
    }
    FUZZ_CHECK(!records.empty());
    size_t start = 0;
    for (const sysex::t_preset& record : records) {
        FUZZ_CHECK(record.presetBytes == bank.data() + start);
        FUZZ_CHECK(record.byteCount > 0 && record.byteCount <= bank.size() - start);
        start += record.byteCount;
    }
    FUZZ_CHECK(start == bank.size());
}

void CheckCutsAtEveryRepeat(std::span<const uint8_t> bank,
                            const std::vector<sysex::t_preset>& records) {
    for (size_t index = 0; index < records.size(); ++index) {
        const auto start = static_cast<size_t>(records[index].presetBytes - bank.data());
        if (index > 0)
            FUZZ_CHECK(SignatureAt(bank, start));
        const size_t end = start + records[index].byteCount;
        for (size_t position = start + sysex::kDumpHeaderSize; position < end; ++position)
            FUZZ_CHECK(!SignatureAt(bank, position));
    }
}

void CheckNames(std::span<const uint8_t> bank, const std::vector<sysex::t_preset>& records) {
    if (bank.size() < sysex::kDumpHeaderSize)
        return;
    for (const sysex::t_preset& record : records) {
        sysex::DumpHeader own{};
        std::copy_n(record.presetBytes, own.size(), own.begin());
        FUZZ_CHECK(record.presetName == sysex::ReadPresetName(own, record.Bytes()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bank(data, size);
    const std::vector<sysex::t_preset> records = sysex::CutBank(bank);
    CheckRecordsTileTheBank(bank, records);
    CheckCutsAtEveryRepeat(bank, records);
    CheckNames(bank, records);

    std::vector<uint8_t> joined;
    for (const sysex::t_preset& record : records)
        joined.insert(joined.end(), record.presetBytes, record.presetBytes + record.byteCount);
    FUZZ_CHECK(std::equal(joined.begin(), joined.end(), bank.begin(), bank.end()));
    return 0;
}
