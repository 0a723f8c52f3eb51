#include "PresetCheck.h"

#include "DumpFormat.h"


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
    // One pass over each message: find its F7 and fold its bytes for the check byte together.
    while (start < bytes.size()) {
        if (bytes[start] != kMessageStart)
            return PresetFault::BrokenMessage;
        uint8_t folded = kMessageStart;
        size_t end = start + 1;
        for (; end < bytes.size() && bytes[end] != kMessageEnd; ++end) {
            if (bytes[end] == kMessageStart)
                return PresetFault::BrokenMessage;
            folded ^= bytes[end];
        }
        if (end == bytes.size())
            return PresetFault::BrokenMessage;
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

} // namespace sysex
