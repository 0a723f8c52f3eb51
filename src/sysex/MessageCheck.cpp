#include "MessageCheck.h"

#include "DumpFormat.h"

#include <algorithm>

namespace sysex {

namespace {

constexpr uint8_t kMessageStart = 0xF0;
constexpr uint8_t kMessageEnd = 0xF7;

bool IsSoundMessage(std::span<const uint8_t> message) {
    // F0, at least the check byte, F7.
    if (message.size() < 3 || message.back() != kMessageEnd)
        return false;
    const std::span<const uint8_t> beforeCheck = message.first(message.size() - 2);
    return CheckByte(beforeCheck) == message[message.size() - 2];
}

} // namespace

t_check_summary CheckMessages(std::span<const uint8_t> bytes) {
    t_check_summary summary;
    auto position = std::find(bytes.begin(), bytes.end(), kMessageStart);
    while (position != bytes.end()) {
        const auto boundary = std::find_if(position + 1, bytes.end(), [](uint8_t byte) {
            return byte == kMessageEnd || byte == kMessageStart;
        });
        const bool ended = boundary != bytes.end() && *boundary == kMessageEnd;
        const auto messageEnd = ended ? boundary + 1 : boundary;
        ++summary.messageCount;
        if (!IsSoundMessage({position, messageEnd}))
            ++summary.wrongCount;
        position = std::find(messageEnd, bytes.end(), kMessageStart);
    }
    return summary;
}

} // namespace sysex
