// One message of a dump sent to the unit and, unless a pace is set, confirmed by its reply
// (64 <function> 00) before the next goes: what the preset send and the system data send share.
// It tells how the message ended; the session says where in its dump that was.
#pragma once

#include "Transport.h"
#include "UnitExchange.h"
#include "UnitInput.h"

#include <cstdint>
#include <optional>
#include <span>

namespace device {

enum class MessageEnd {
    Confirmed,         // replied 64 <function> 00; paced: nothing wrong came within the pace
    GoneWhileSending,  // the port went away before or while the message was written
    NotTaken,          // the port took no byte of the message within the timeout
    CancelledWriting,  // on request while the port took no byte of the message
    GoneWhileAwaiting, // the port went away while the reply was awaited
    CancelledAwaiting, // on request while the reply was awaited
    Unreplied,         // no reply within the timeout (otherFunction: one the unit replied to)
    UnitError,         // the unit answered errorCode
    InputLost,         // the input overflowed: the reply may have been lost
    Flooded,           // the port gave kWaitByteLimit bytes without a pause and no reply
    GoneAfter,         // paced: the port went away after the message
    CancelledPacing,   // paced: on request while the pace was kept
};

struct t_message_sent {
    MessageEnd end = MessageEnd::Confirmed;
    uint8_t errorCode = 0;                // UnitError: the unit's error byte
    std::optional<uint8_t> otherFunction; // Unreplied: the function the unit replied to instead
};

// The result a send reports for a message that ended unconfirmed (not for Confirmed). The sends'
// result enums name these five alike (PortGone, Timeout, Cancelled, UnitError, InputLost).
template <typename Result> Result ResultOf(MessageEnd end) {
    switch (end) {
    case MessageEnd::NotTaken:
    case MessageEnd::Unreplied:
    case MessageEnd::Flooded:
        return Result::Timeout;
    case MessageEnd::CancelledWriting:
    case MessageEnd::CancelledAwaiting:
    case MessageEnd::CancelledPacing:
        return Result::Cancelled;
    case MessageEnd::UnitError:
        return Result::UnitError;
    case MessageEnd::InputLost:
        return Result::InputLost;
    case MessageEnd::Confirmed:
    case MessageEnd::GoneWhileSending:
    case MessageEnd::GoneWhileAwaiting:
    case MessageEnd::GoneAfter:
        break;
    }
    return Result::PortGone;
}

class MessageSender {
public:
    // `pace`: send at this pace without awaiting replies; an error reply that does come to one
    // of `pacedErrorFunctions` or to the message itself still stops the send.
    MessageSender(UnitInput& input, Milliseconds timeout, std::optional<Milliseconds> pace,
                  std::span<const uint8_t> pacedErrorFunctions)
        : m_input(input), m_timeout(timeout), m_pace(pace),
          m_pacedErrorFunctions(pacedErrorFunctions) {}

    t_message_sent Send(std::span<const uint8_t> message);

private:
    t_message_sent Confirm(std::span<const uint8_t> message, uint8_t function);
    t_message_sent KeepPace(uint8_t function);
    bool StopsPacedSend(const t_incoming& incoming, uint8_t function) const;

    UnitInput& m_input;
    Milliseconds m_timeout;
    std::optional<Milliseconds> m_pace;
    std::span<const uint8_t> m_pacedErrorFunctions;
};

} // namespace device
