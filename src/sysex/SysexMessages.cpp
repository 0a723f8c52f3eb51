#include "SysexMessages.h"

#include <algorithm>

namespace sysex {

namespace {

constexpr uint8_t kMessageStart = 0xF0;
constexpr uint8_t kMessageEnd = 0xF7;

} // namespace

t_message_split SplitMessages(std::span<const uint8_t> bytes) {
    t_message_split split;
    size_t position = 0;
    while (position < bytes.size()) {
        if (bytes[position] != kMessageStart) {
            split.error = MessageSplitError::BytesOutsideMessage;
            split.errorOffset = position;
            return split;
        }
        const auto rest = bytes.subspan(position + 1);
        const auto boundary = std::find_if(rest.begin(), rest.end(), [](uint8_t byte) {
            return byte == kMessageEnd || byte == kMessageStart;
        });
        if (boundary == rest.end() || *boundary != kMessageEnd) {
            split.error = MessageSplitError::Unterminated;
            split.errorOffset = position;
            return split;
        }
        const size_t end = position + 1 + static_cast<size_t>(boundary - rest.begin()) + 1;
        split.messages.push_back(bytes.subspan(position, end - position));
        position = end;
    }
    return split;
}

} // namespace sysex
