/*
 * Sends one message and reports how it ended, in one of two modes fixed at construction. Without a
 * pace, Confirm writes the message, waits for the reply to its function and maps AskEnd onto
 * MessageEnd. With a pace, Send writes directly, and KeepPace then reads whatever comes for the
 * pace's length, stopping only on an error reply. Ended and Refused build the result, with
 * errorCode 0 unless the unit refused.
 */
#include "MessageSender.h"

#include "DeviceMessages.h"
#include "sysex/DumpLayout.h"

#include <algorithm>

namespace device {

namespace {

t_message_sent Ended(MessageEnd end) {
    t_message_sent sent;
    sent.end = end;
    return sent;
}

t_message_sent Refused(uint8_t errorCode) {
    t_message_sent sent = Ended(MessageEnd::UnitError);
    sent.errorCode = errorCode;
    return sent;
}

} // namespace

t_message_sent MessageSender::Send(std::span<const uint8_t> message) {
    // The message must reach the function byte; its value picks the reply to wait for or watch.
    const uint8_t function = message[sysex::kFunctionByteOffset];
    if (!m_pace)
        return Confirm(message, function);
    // A paced send keeps what came before the message, for the errors.
    const IoStatus written = m_input.Write(message, m_timeout);
    if (written == IoStatus::PortGone)
        return Ended(MessageEnd::GoneWhileSending);
    if (written == IoStatus::Timeout)
        return Ended(MessageEnd::NotTaken);
    if (written == IoStatus::Cancelled)
        return Ended(MessageEnd::CancelledWriting);
    return KeepPace(function);
}

t_message_sent MessageSender::Confirm(std::span<const uint8_t> message, uint8_t function) {
    const t_asked asked =
        AskAndAwait(m_input, message, m_timeout, [function](const t_unit_message& reply) {
            return IsReplyTo(reply.incoming, function);
        });
    switch (asked.end) {
    case AskEnd::Answered:
        if (asked.answer.incoming.errorCode != kReplyDone)
            return Refused(asked.answer.incoming.errorCode);
        return Ended(MessageEnd::Confirmed);
    case AskEnd::NotTaken:
        return Ended(MessageEnd::NotTaken);
    case AskEnd::Unanswered: {
        t_message_sent sent = Ended(MessageEnd::Unreplied);
        sent.otherFunction = asked.otherFunction;
        return sent;
    }
    case AskEnd::Flooded:
        return Ended(MessageEnd::Flooded);
    case AskEnd::InputLost:
        return Ended(MessageEnd::InputLost);
    case AskEnd::Cancelled:
        // Whether the message was written tells which phase the cancel came in; PortGone below is
        // split the same way.
        return Ended(asked.written ? MessageEnd::CancelledAwaiting : MessageEnd::CancelledWriting);
    case AskEnd::PortGone:
        break;
    }
    return Ended(asked.written ? MessageEnd::GoneWhileAwaiting : MessageEnd::GoneWhileSending);
}

bool MessageSender::StopsPacedSend(const t_incoming& incoming, uint8_t function) const {
    // Messages that are not replies keep errorCode 0, the done code, so only an error reply can
    // stop a paced send.
    if (incoming.errorCode == kReplyDone)
        return false;
    return IsReplyTo(incoming, function) ||
           std::any_of(m_pacedErrorFunctions.begin(), m_pacedErrorFunctions.end(),
                       [&](uint8_t each) { return IsReplyTo(incoming, each); });
}

t_message_sent MessageSender::KeepPace(uint8_t function) {
    // Nothing is awaited, but an error that does come still stops the send; what is there is
    // read even at a pace of 0.
    t_answer_wait wait(m_input, *m_pace);
    // A failing poll ends the send at once: InputLost when the input overflowed, GoneAfter
    // otherwise.
    if (!m_input.Poll())
        return Ended(m_input.InputLost() ? MessageEnd::InputLost : MessageEnd::GoneAfter);
    for (;;) {
        const t_unit_message message = m_input.Next(wait);
        if (message.status == InputStatus::PortGone)
            return Ended(MessageEnd::GoneAfter);
        if (message.status == InputStatus::InputLost)
            return Ended(MessageEnd::InputLost);
        if (message.status == InputStatus::Cancelled)
            return Ended(MessageEnd::CancelledPacing);
        if (message.status == InputStatus::Flooded)
            return Ended(MessageEnd::Flooded);
        // The pace ran out with no error reply, so the paced message counts as confirmed.
        if (message.status == InputStatus::Timeout)
            return Ended(MessageEnd::Confirmed);
        // Other messages, done replies among them, are read past and the wait goes on.
        if (StopsPacedSend(message.incoming, function))
            return Refused(message.incoming.errorCode);
    }
}

} // namespace device
