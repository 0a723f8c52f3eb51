/*
 * Reads and rewrites fixed positions of Axe-Fx II dumps: it classifies a dump from its first six
 * bytes and its length, reads a preset's name and location, renumbers a preset, and cuts a bank
 * into presets. ReadPresetName and HoldsPresetName find the first data block of the signature's
 * model by searching for its six bytes with the function byte set to 78. CutBank's records point
 * into the caller's bank, which must outlive them.
 */
#include "DumpFormat.h"

#include "CabDump.h"
#include "SysexMessages.h"

#include <algorithm>

namespace sysex {

namespace {

// 11 bytes, because the header's check byte at offset 10 is the last byte RenumberPreset writes.
constexpr size_t kRenumberMinSize = kHeaderCheckOffset + 1;

// The name is the first byte of each of its values in the first data block.
constexpr size_t kNameFirstOffset = BlockValueOffset(kNameFirstValue);
// 8 + 32 × 3 = 104, the start of value 32; the first name value, value 2, starts at 14.
constexpr size_t kNameLastOffset = BlockValueOffset(kNameEndValue - 1);
constexpr uint8_t kFirstPrintable = 0x20;

bool IsSingleLength(uint8_t model, size_t length) {
    // Every model byte up to 3 uses the 0x2000 limit: a header dump of 0x1FFF bytes is one preset,
    // and one of 0x2000 bytes is a bank. Any model other than these, 6 and 7, always counts as a
    // bank.
    if (model <= kModelAxeFx2)
        return length < kSinglePresetLimit;
    if (model == kModelXl || model == kModelXlPlus)
        return length < kSinglePresetLimitXl;
    return false;
}

// Only the first message's function decides, so a dump that opens with a data block (78) or a
// footer (79) is Unknown.
int32_t KindOfFunction(uint8_t function, uint8_t model, size_t length) {
    switch (function) {
    case kFunctionHeader:
        return IsSingleLength(model, length) ? kPresetKindSingle : kPresetKindBank;
    case kFunctionCabHeader:
        return kPresetKindFunction7A;
    case kFunctionOther7D:
        return kPresetKindFunction7D;
    default:
        return kPresetKindUnknown;
    }
}

// The position of the first preset header wholly inside the bytes: the signature's bytes with any
// model byte.
std::optional<size_t> FindPresetHeader(std::span<const uint8_t> bytes,
                                       const DumpHeader& signature) {
    // Only the signature's first four bytes are matched, which leaves the model byte free; the
    // function byte is compared below.
    const auto lead = std::span(signature).first(kModelByteOffset);
    auto from = bytes.begin();
    for (;;) {
        const auto found = std::search(from, bytes.end(), lead.begin(), lead.end());
        // A miss returns end, which leaves 0 bytes, and a match within the last five bytes is too
        // short to be a header; both end the search.
        if (bytes.end() - found < static_cast<ptrdiff_t>(kDumpHeaderSize))
            return std::nullopt;
        if (found[kFunctionByteOffset] == signature[kFunctionByteOffset])
            return static_cast<size_t>(found - bytes.begin());
        from = found + 1;
    }
}

} // namespace

t_dump_info ClassifyDump(std::span<const uint8_t> bytes) {
    const std::optional<DumpHeader> header = LeadingDumpHeader(bytes);
    if (!header)
        return {};
    const uint8_t model = (*header)[kModelByteOffset];
    return {model, KindOfFunction((*header)[kFunctionByteOffset], model, bytes.size())};
}

int32_t ClassifyDumpContent(std::span<const uint8_t> bytes) {
    const t_dump_info info = ClassifyDump(bytes);
    return IsHandledModel(info.modelByte) ? info.presetKind : kPresetKindUnknown;
}

int32_t ClassifyDumpContent(std::span<const uint8_t> leadingBytes, size_t length) {
    const std::optional<DumpHeader> header = LeadingDumpHeader(leadingBytes);
    if (!header || !IsHandledModel((*header)[kModelByteOffset]))
        return kPresetKindUnknown;
    return KindOfFunction((*header)[kFunctionByteOffset], (*header)[kModelByteOffset], length);
}

bool HoldsPresetName(const DumpHeader& signature, std::span<const uint8_t> leadingBytes) {
    DumpHeader namePattern = signature;
    namePattern[kFunctionByteOffset] = kFunctionDataBlock;
    const std::optional<size_t> block = FindDumpHeader(leadingBytes, namePattern);
    // A block found at 12 needs at least 117 leading bytes, because its last name value starts at
    // 12 + 104 = 116. Only that value's first byte is required, since ReadPresetName reads just
    // that one.
    return block && *block + kNameLastOffset < leadingBytes.size();
}

std::string_view ModelName(uint8_t modelByte) {
    switch (modelByte) {
    case kModelAxeFx2:
        return "Axe-Fx II"; // untranslated: the unit's name
    case kModelXl:
        return "XL";
    case kModelXlPlus:
        return "XL+";
    default:
        return {};
    }
}

std::string SlotLabel(int bankIndex, int slot) {
    const std::string digits = std::to_string(slot);
    // Pads to three digits: bank 1, slot 5 gives "B" + "00" + "5" = "B005". A slot of four digits
    // or more gets no padding.
    return BankLetter(bankIndex) + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') +
           digits;
}

std::string_view UnitName(uint8_t modelByte) {
    switch (modelByte) {
    case kModelXl:
        return "Axe-Fx II XL"; // untranslated: the unit's name
    case kModelXlPlus:
        return "Axe-Fx II XL+"; // untranslated: the unit's name
    default:
        // The Axe-Fx II's short and full names are the same, and an unknown model gives "".
        return ModelName(modelByte);
    }
}

int BankCount(uint8_t modelByte) {
    switch (modelByte) {
    case kModelAxeFx2:
        return 3;
    case kModelXl:
    case kModelXlPlus:
        return kMostBanks;
    default:
        return 0;
    }
}

t_preset_location PresetLocationOf(std::span<const uint8_t> presetBytes) {
    if (presetBytes.size() <= kPresetNumberLow)
        return {};
    const uint8_t high = presetBytes[kPresetNumberHigh];
    const uint8_t low = presetBytes[kPresetNumberLow];
    if (high == kEditBufferHigh && low == 0)
        return {t_preset_location::Kind::EditBuffer, high, low};
    // BankCount(kModelXl) is the most banks of any model, so bytes 02 05 are a Slot whatever the
    // model, and 06 00 is Other.
    if (high < BankCount(kModelXl) && low < kBankSlots)
        return {t_preset_location::Kind::Slot, high, low};
    return {t_preset_location::Kind::Other, high, low};
}

std::optional<DumpHeader> LeadingDumpHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < kDumpHeaderSize || bytes[0] != kMessageStart || bytes[1] != kMakerPrefix[1])
        return std::nullopt;
    DumpHeader header{};
    std::copy_n(bytes.begin(), kDumpHeaderSize, header.begin());
    return header;
}

std::optional<size_t> FindDumpHeader(std::span<const uint8_t> bytes, const DumpHeader& pattern) {
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    if (found == bytes.end())
        return std::nullopt;
    return static_cast<size_t>(found - bytes.begin());
}

std::string ReadPresetName(const DumpHeader& signature, std::span<const uint8_t> bytes) {
    DumpHeader namePattern = signature;
    namePattern[kFunctionByteOffset] = kFunctionDataBlock;
    std::string name;
    const std::optional<size_t> block = FindDumpHeader(bytes, namePattern);
    if (!block)
        return name;
    // Reads the first septet of values 2 to 32, at offsets 14, 17, ..., 104, and stops early at
    // the end of the bytes.
    for (size_t offset = kNameFirstOffset; offset <= kNameLastOffset; offset += kValueSeptets) {
        const size_t position = *block + offset;
        if (position >= bytes.size())
            break;
        const auto character = static_cast<uint8_t>(bytes[position] & 0x7F);
        // Bytes below 0x20, including the closing NUL, are skipped rather than ending the name.
        if (character >= kFirstPrintable)
            name.push_back(static_cast<char>(character));
    }
    // Drops trailing spaces. For an all-space name find_last_not_of returns npos, and npos + 1
    // wraps to 0, so the whole string is erased to "".
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

void RenumberPreset(std::span<uint8_t> bytes, uint8_t slot, uint8_t bankIndex) {
    if (bytes.size() < kRenumberMinSize)
        return;
    // Bytes 6 and 7 are written before the check byte is computed, because the check covers them.
    bytes[kPresetNumberHigh] = bankIndex;
    bytes[kPresetNumberLow] = slot;
    bytes[kHeaderCheckOffset] = CheckByte(bytes.first(kHeaderCheckOffset));
}

void RenumberPresetTo(std::span<uint8_t> bytes, int presetNumber) {
    // 261 becomes slot 5 of bank 2 (C005), and 0x3F80 becomes 7F 00, the edit buffer.
    RenumberPreset(bytes, static_cast<uint8_t>(presetNumber % kBankSlots),
                   static_cast<uint8_t>((presetNumber / kBankSlots) & 0x7F));
}

uint8_t CheckByte(std::span<const uint8_t> bytesBeforeCheck) {
    uint8_t check = 0;
    for (const uint8_t byte : bytesBeforeCheck)
        check ^= byte;
    return static_cast<uint8_t>(check & 0x7F);
}

std::vector<t_preset> CutBank(std::span<const uint8_t> bank) {
    std::vector<t_preset> records;
    if (bank.empty())
        return records;
    if (bank.size() < kDumpHeaderSize) {
        records.push_back({"", bank.data(), static_cast<uint32_t>(bank.size())});
        return records;
    }
    DumpHeader signature{};
    std::copy_n(bank.begin(), kDumpHeaderSize, signature.begin());
    const auto addRecord = [&](size_t start, size_t end) {
        const std::span<const uint8_t> bytes = bank.subspan(start, end - start);
        DumpHeader own{};
        std::copy_n(bytes.begin(), std::min(bytes.size(), kDumpHeaderSize), own.begin());
        records.push_back(
            {ReadPresetName(own, bytes), bytes.data(), static_cast<uint32_t>(bytes.size())});
    };
    size_t start = 0;
    // A header must lie wholly after the current record's own first six bytes.
    while (const std::optional<size_t> next =
               FindPresetHeader(bank.subspan(start + kDumpHeaderSize), signature)) {
        // With two 6000-byte presets, the search starts at 6 and finds the next header 5994 bytes
        // in. The first record is 0..6000, and the next search begins at 6006.
        const size_t header = start + kDumpHeaderSize + *next;
        addRecord(start, header);
        start = header;
    }
    // The last record runs to the end of the bank, so every byte belongs to exactly one record.
    addRecord(start, bank.size());
    return records;
}

} // namespace sysex
