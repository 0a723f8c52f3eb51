#include "PresetCheck.h"

#include "DumpFormat.h"

#include <algorithm>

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
    while (start < bytes.size()) {
        if (bytes[start] != kMessageStart)
            return PresetFault::BrokenMessage;
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(start) + 1;
        const auto boundary = std::find_if(
            from, bytes.end(), [](uint8_t b) { return b == kMessageEnd || b == kMessageStart; });
        if (boundary == bytes.end() || *boundary != kMessageEnd)
            return PresetFault::BrokenMessage;
        const size_t end = static_cast<size_t>(boundary - bytes.begin()) + 1;
        const std::span<const uint8_t> message = bytes.subspan(start, end - start);
        if (message.size() < kShortestMessage)
            return PresetFault::BrokenMessage;
        if (start == 0 && message.size() != kHeaderMessageSize)
            return PresetFault::NoHeaderFirst;
        if (message[kModelByteOffset] != modelByte)
            return PresetFault::OtherModel;
        if (CheckByte(message.first(message.size() - 2)) != message[message.size() - 2])
            return PresetFault::WrongCheckByte;
        lastFunction = message[kFunctionByteOffset];
        start = end;
    }
    return lastFunction == kFunctionFooter ? PresetFault::None : PresetFault::NoFooterLast;
}

} // namespace sysex
