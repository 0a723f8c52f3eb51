/*
 * Asks the unit one question and waits for the message that answers it, folding the write's and
 * the input's statuses into one AskEnd. AskAndAwait first has the input drop what waits, then
 * writes, then reads messages from a single t_answer_wait until the caller's `takes` accepts one
 * or the input ends. QueryModel builds on it to learn the unit's model.
 */
#include "UnitExchange.h"

namespace device {

namespace {

// For a write, Timeout means the port took no bytes (NotTaken), unlike a read's Timeout, which
// means Unanswered. PortGone ends as PortGone.
AskEnd EndOf(IoStatus written) {
    switch (written) {
    case IoStatus::Done:
        return AskEnd::Answered;
    case IoStatus::Timeout:
        return AskEnd::NotTaken;
    case IoStatus::Cancelled:
        return AskEnd::Cancelled;
    case IoStatus::InputLost:
        return AskEnd::InputLost;
    case IoStatus::PortGone:
        break;
    }
    return AskEnd::PortGone;
}

AskEnd EndOf(InputStatus status) {
    switch (status) {
    case InputStatus::Message:
        return AskEnd::Answered;
    case InputStatus::Timeout:
        return AskEnd::Unanswered;
    case InputStatus::Cancelled:
        return AskEnd::Cancelled;
    case InputStatus::Flooded:
        return AskEnd::Flooded;
    case InputStatus::InputLost:
        return AskEnd::InputLost;
    case InputStatus::PortGone:
        break;
    }
    return AskEnd::PortGone;
}

} // namespace

t_asked AskAndAwait(UnitInput& input, std::span<const uint8_t> question, Milliseconds timeout,
                    const std::function<bool(const t_unit_message&)>& takes) {
    t_asked asked;
    // When DropWaiting fails, nothing is written and `written` stays false. The end is InputLost
    // when the input reports a loss, else PortGone.
    if (!input.DropWaiting()) {
        asked.end = input.InputLost() ? AskEnd::InputLost : AskEnd::PortGone;
        asked.heartbeatSeen = input.HeartbeatSeen();
        return asked;
    }
    const IoStatus written = input.Write(question, timeout);
    if (written != IoStatus::Done) {
        asked.end = EndOf(written);
        asked.heartbeatSeen = input.HeartbeatSeen();
        return asked;
    }
    asked.written = true;
    // One wait object spans every message read in the loop below.
    t_answer_wait wait(input, timeout);
    for (;;) {
        t_unit_message message = input.Next(wait);
        asked.heartbeatSeen = input.HeartbeatSeen();
        if (message.status != InputStatus::Message) {
            asked.end = EndOf(message.status);
            return asked;
        }
        // Messages that `takes` refuses are passed over. A right-checked reply to another function
        // is still noted in otherFunction, so the last such reply seen is kept.
        if (takes(message)) {
            asked.end = AskEnd::Answered;
            asked.answer = std::move(message);
            return asked;
        }
        const t_incoming& incoming = message.incoming;
        if (incoming.kind == IncomingKind::Reply && incoming.checkRight)
            asked.otherFunction = incoming.answeredFunction;
    }
}

t_model_answer QueryModel(UnitInput& input, Milliseconds timeout) {
    const t_asked asked =
        AskAndAwait(input, kModelQuery, timeout, [](const t_unit_message& message) {
            return IsReplyTo(message.incoming, kFunctionModelQuery);
        });
    t_model_answer answer;
    answer.end = asked.end;
    answer.heartbeatSeen = asked.heartbeatSeen;
    // The model is set only when the query was answered; any other end leaves it unset.
    if (asked.end == AskEnd::Answered)
        answer.model = asked.answer.incoming.model;
    return answer;
}

} // namespace device
