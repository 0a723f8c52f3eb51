// Splits a dump held in memory into its SysEx messages, for code that handles a dump message by
// message (sending it to the unit, checking what the unit sent).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sysex {

enum class MessageSplitError {
    None,
    BytesOutsideMessage, // a byte that is not inside an F0 ... F7 message (an F7 alone included)
    Unterminated,        // an F0 whose message the range ends inside, or a new F0 interrupts
};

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
