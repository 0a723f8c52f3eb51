#include "SysexMessages.h"

#include "DumpFormat.h"

#include <cstring>

namespace sysex {

namespace {

// The first `value` in bytes [from, to), or `to`. memchr keeps a walk over a bank a few fast
// passes rather than one slow one.
size_t Find(std::span<const uint8_t> bytes, size_t from, size_t to, uint8_t value) {
    if (from >= to)
        return to;
    const auto* found =
        static_cast<const uint8_t*>(std::memchr(bytes.data() + from, value, to - from));
    return found == nullptr ? to : static_cast<size_t>(found - bytes.data());
}

} // namespace

t_next_message NextMessage(std::span<const uint8_t> bytes, size_t position) {
    if (bytes[position] != kMessageStart)
        return {{}, MessageSplitError::BytesOutsideMessage, position};
    const size_t close = Find(bytes, position + 1, bytes.size(), kMessageEnd);
    const size_t interrupt = Find(bytes, position + 1, close, kMessageStart);
    if (interrupt != close || close == bytes.size())
        return {{}, MessageSplitError::Unterminated, interrupt};
    const size_t end = close + 1;
    return {bytes.subspan(position, end - position), MessageSplitError::None, end};
}

bool HasRightCheckByte(std::span<const uint8_t> message) {
    // F0, at least the check byte, F7.
    if (message.size() < 3 || message.back() != kMessageEnd)
        return false;
    return CheckByte(message.first(message.size() - 2)) == message[message.size() - 2];
}

t_message_split SplitMessages(std::span<const uint8_t> bytes) {
    t_message_split split;
    for (size_t position = 0; position < bytes.size();) {
        const t_next_message next = NextMessage(bytes, position);
        if (next.error != MessageSplitError::None) {
            split.error = next.error;
            split.errorOffset = position;
            return split;
        }
        split.messages.push_back(next.message);
        position = next.end;
    }
    return split;
}

} // namespace sysex
