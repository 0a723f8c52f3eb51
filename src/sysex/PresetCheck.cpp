#include "PresetCheck.h"

#include "DumpFormat.h"

#include <algorithm>
#include <cstring>

namespace sysex {

namespace {

constexpr uint8_t kMessageStart = 0xF0;
constexpr uint8_t kMessageEnd = 0xF7;
// Dump header, check byte, F7.
constexpr size_t kShortestMessage = kDumpHeaderSize + 2;
// The header message: renumbering rewrites its bytes 6 and 7 and its check byte at byte 10.
constexpr size_t kHeaderMessageSize = 12;
// A model-6 preset is below 0x3FFF bytes; every other handled model's is shorter.
constexpr size_t kLongestPreset = 0x3FFE;

} // namespace

PresetFault CheckWholePreset(std::span<const uint8_t> bytes, uint8_t modelByte) {
    if (bytes.size() > kLongestPreset)
        return PresetFault::TooLarge;
    if (bytes.size() < kShortestMessage || bytes[0] != kMessageStart ||
        bytes[kFunctionByteOffset] != kFunctionHeader)
        return PresetFault::NoHeaderFirst;
    size_t start = 0;
    uint8_t lastFunction = 0;
    // Each message's end and any F0 inside it are found by memchr, and its bytes folded for the
    // check byte in a loop without branches: a few fast passes rather than one slow one.
    while (start < bytes.size()) {
        if (bytes[start] != kMessageStart)
            return PresetFault::BrokenMessage;
        const uint8_t* const first = bytes.data() + start;
        const size_t left = bytes.size() - start;
        const auto* found = static_cast<const uint8_t*>(std::memchr(first, kMessageEnd, left));
        if (found == nullptr)
            return PresetFault::BrokenMessage;
        const size_t end = start + static_cast<size_t>(found - first);
        if (std::memchr(first + 1, kMessageStart, end - start - 1) != nullptr)
            return PresetFault::BrokenMessage;
        uint8_t folded = 0;
        for (size_t i = start; i < end; ++i)
            folded = static_cast<uint8_t>(folded ^ bytes[i]);
        const size_t size = end + 1 - start;
        if (size < kShortestMessage)
            return PresetFault::BrokenMessage;
        if (start == 0 && size != kHeaderMessageSize)
            return PresetFault::NoHeaderFirst;
        if (bytes[start + kModelByteOffset] != modelByte)
            return PresetFault::OtherModel;
        const uint8_t check = bytes[end - 1];
        if (static_cast<uint8_t>((folded ^ check) & 0x7F) != check)
            return PresetFault::WrongCheckByte;
        lastFunction = bytes[start + kFunctionByteOffset];
        start = end + 1;
    }
    return lastFunction == kFunctionFooter ? PresetFault::None : PresetFault::NoFooterLast;
}

std::optional<int> KnownDataBlockCount(uint8_t modelByte) {
    if (modelByte == kModelAxeFx2)
        return 32;
    return std::nullopt;
}

std::optional<int> BankDataBlockCount(uint8_t modelByte, std::optional<int> blocksOfFirst) {
    if (const std::optional<int> known = KnownDataBlockCount(modelByte))
        return known;
    return blocksOfFirst;
}

bool HasBankDataBlockCount(int blocks, uint8_t modelByte, std::optional<int> blocksOfFirst) {
    return blocks >= 1 && blocks == BankDataBlockCount(modelByte, blocksOfFirst).value_or(blocks);
}

int DataBlockCount(std::span<const uint8_t> wholePreset) {
    // Inside a whole preset F7 ends a message and stands nowhere else.
    const auto messages = std::count(wholePreset.begin(), wholePreset.end(), kMessageEnd);
    return static_cast<int>(messages) - 2;
}

PresetFault CheckBankPreset(std::span<const uint8_t> bytes, uint8_t modelByte,
                            std::optional<int> blocksOfFirst) {
    const PresetFault fault = CheckWholePreset(bytes, modelByte);
    if (fault != PresetFault::None)
        return fault;
    if (!HasBankDataBlockCount(DataBlockCount(bytes), modelByte, blocksOfFirst))
        return PresetFault::OtherBlockCount;
    return PresetFault::None;
}

} // namespace sysex
