/*
 * Walks a range from F0 to F0, skipping anything between messages, and counts each message met
 * along with those that are cut short or carry a wrong check byte.
 */
#include "MessageCheck.h"

#include "SysexMessages.h"

#include <algorithm>

namespace sysex {

t_check_summary CheckMessages(std::span<const uint8_t> bytes) {
    t_check_summary summary;
    const auto nextStart = [&](size_t from) {
        return static_cast<size_t>(std::find(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                             bytes.end(), kMessageStart) -
                                   bytes.begin());
    };
    for (size_t position = nextStart(0); position < bytes.size();) {
        const t_next_message next = NextMessage(bytes, position);
        ++summary.messageCount;
        if (next.error != MessageSplitError::None || !HasRightCheckByte(next.message))
            ++summary.wrongCount;
        // An interrupted message ends at the F0 that cut it, so that F0 is counted as the next
        // message; one the range ends inside ends the loop.
        position = nextStart(next.end);
    }
    return summary;
}

} // namespace sysex
