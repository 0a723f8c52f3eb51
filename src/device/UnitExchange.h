// One question to the unit and the wait for its answer: what the model query, the firmware
// question and every confirmed message of a send share, and the one vocabulary their ends are
// told in. A session keeps the end in its outcome as it stands and adds only the stops that are
// its own.
#pragma once

#include "UnitInput.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace device {

// How a question ended.
enum class AskEnd {
    Answered,   // a message the question takes for its answer came
    NotTaken,   // the port took no byte of the question within the timeout
    Unanswered, // no answer within the timeout
    Flooded,    // the port gave kWaitByteLimit bytes without a pause and no answer
    PortGone,   // the port went away before, while or after the question was written
    InputLost,  // the port's input overflowed: the answer may have been lost
    Cancelled,  // on request, while the port took no byte or while the answer was awaited
};

struct t_asked {
    AskEnd end = AskEnd::Unanswered;
    bool written = false;       // the question went whole to the port
    t_unit_message answer;      // Answered: the message taken for the answer
    bool heartbeatSeen = false; // the unit's tempo heartbeat has come on this input
    // The last reply with a right check byte that `takes` did not accept: for a confirmed
    // message, the function the unit replied to instead.
    std::optional<uint8_t> otherFunction;
};

// Drops what came before (none of it can answer a question not yet written), writes `question`
// through the input (which looks at its cancel check) and waits up to `timeout` for the first
// message `takes` accepts; everything else that comes is skipped.
t_asked AskAndAwait(UnitInput& input, std::span<const uint8_t> question, Milliseconds timeout,
                    const std::function<bool(const t_unit_message&)>& takes);

struct t_model_answer {
    AskEnd end = AskEnd::Unanswered;
    uint8_t model = 0;          // Answered: byte 4 of the unit's answer
    bool heartbeatSeen = false; // the unit is there although it did not answer
};

// Drops what came before, sends the model query and waits up to the timeout for its answer: a
// whole reply (function 64) with a right check byte to function 00, read after the query was
// written, whose byte 4 is the unit's model. Everything else that comes is skipped. The query
// goes through the input, which looks at its cancel check.
t_model_answer QueryModel(UnitInput& input, Milliseconds timeout);

// The result a session reports for a question that ended without its answer. Every session's
// result enum names these five alike (NoAnswer, Timeout, InputLost, Cancelled, PortGone).
template <typename Result> Result ResultOf(AskEnd end) {
    switch (end) {
    case AskEnd::Unanswered:
        return Result::NoAnswer;
    case AskEnd::NotTaken:
    case AskEnd::Flooded:
        return Result::Timeout;
    case AskEnd::InputLost:
        return Result::InputLost;
    case AskEnd::Cancelled:
        return Result::Cancelled;
    case AskEnd::Answered:
    case AskEnd::PortGone:
        break;
    }
    return Result::PortGone;
}

// The model query before a send of `fileModel`'s messages (the presets' send and the system
// data's share it), kept in the outcome: modelQuery, heartbeatSeen, and unitModel once it
// answered. True when the send goes on: the unit is of that model, or a paced send got no answer
// (a unit that cannot answer); else the outcome's kind and stop say why (ModelQuery, OtherModel).
template <typename Outcome>
bool CheckModelBeforeSend(UnitInput& input, Milliseconds timeout, bool paced, uint8_t fileModel,
                          Outcome& outcome) {
    using Result = decltype(outcome.kind);
    using Stop = decltype(outcome.stop);
    const t_model_answer answer = QueryModel(input, timeout);
    outcome.modelQuery = answer.end;
    outcome.heartbeatSeen = answer.heartbeatSeen;
    if (answer.end != AskEnd::Answered) {
        if (paced && (answer.end == AskEnd::Unanswered || answer.end == AskEnd::NotTaken))
            return true;
        outcome.kind = ResultOf<Result>(answer.end);
        outcome.stop = Stop::ModelQuery;
        return false;
    }
    outcome.unitModel = answer.model;
    if (answer.model == fileModel)
        return true;
    outcome.kind = Result::ModelMismatch;
    outcome.stop = Stop::OtherModel;
    return false;
}

} // namespace device
