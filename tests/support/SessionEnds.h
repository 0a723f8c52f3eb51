// How a session ended, as a test table writes it: a stop of the session's own, or the end of its
// model query or of its last message, which the outcome carries beside its ModelQuery or Message
// stop. A row then reads `SendStop::OtherModel`, `AskEnd::Unanswered` or `MessageEnd::UnitError`.
#pragma once

#include "device/MessageSender.h"
#include "device/UnitExchange.h"

#include <optional>
#include <ostream>

namespace fake {

template <typename Stop> struct t_session_end {
    // Implicit, so that a table's column takes any of the three.
    t_session_end(Stop own) : stop(own) {}
    t_session_end(device::AskEnd end) : stop(Stop::ModelQuery), modelQuery(end) {}
    t_session_end(device::MessageEnd end) requires requires {
        Stop::Message;
    } : stop(Stop::Message), message(end) {
    }

    template <typename Outcome> static t_session_end Of(const Outcome& outcome) {
        t_session_end seen(outcome.stop);
        if (outcome.stop == Stop::ModelQuery)
            seen.modelQuery = outcome.modelQuery;
        if constexpr (requires { outcome.lastMessage; }) {
            if (outcome.stop == Stop::Message)
                seen.message = outcome.lastMessage.end;
        }
        return seen;
    }

    bool operator==(const t_session_end&) const = default;

    friend void PrintTo(const t_session_end& end, std::ostream* out) {
        *out << "stop " << static_cast<int>(end.stop);
        if (end.modelQuery)
            *out << ", model query " << static_cast<int>(*end.modelQuery);
        if (end.message)
            *out << ", message " << static_cast<int>(*end.message);
    }

    Stop stop;
    std::optional<device::AskEnd> modelQuery;
    std::optional<device::MessageEnd> message;
};

} // namespace fake
