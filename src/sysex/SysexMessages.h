// The SysEx framing of a dump, in one place: a message runs from F0 to the next F7, its check
// byte stands right before the F7, and a dump is messages back to back. Every walk over a dump's
// messages (the split, the soundness report, the whole-preset check, the device's layout and its
// checks of what the unit sent) takes one message after the other with NextMessage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sysex {

inline constexpr uint8_t kMessageStart = 0xF0; // F0: a SysEx message begins
inline constexpr uint8_t kMessageEnd = 0xF7;   // F7: it ends

enum class MessageSplitError {
    None,
    BytesOutsideMessage, // a byte that is not inside an F0 ... F7 message (an F7 alone included)
    Unterminated,        // an F0 whose message the range ends inside, or a new F0 interrupts
};

struct t_next_message {
    std::span<const uint8_t> message; // F0 through F7; empty when error is not None
    MessageSplitError error = MessageSplitError::None;
    // Where the walk goes on: after the F7, or at the F0 that interrupts (the range's end when
    // none does). For BytesOutsideMessage, the position itself.
    size_t end = 0;
};

// The message that begins at `position` (below the range's size): it must begin with F0 and
// reach an F7 before any other F0.
t_next_message NextMessage(std::span<const uint8_t> bytes, size_t position);

// Whether a whole message (F0 ... check byte, F7) carries the check byte of its bytes before it.
bool HasRightCheckByte(std::span<const uint8_t> message);

struct t_message_split {
    // The messages, F0 through F7, in order. When error is not None: those before the fault.
    std::vector<std::span<const uint8_t>> messages;
    MessageSplitError error = MessageSplitError::None;
    size_t errorOffset = 0; // the stray byte, or the F0 of the message that does not end
};

// A dump is messages back to back and nothing else: any byte outside a message, and a message
// without its F7, stops the split there. The spans point into the bytes given.
t_message_split SplitMessages(std::span<const uint8_t> bytes);

} // namespace sysex
