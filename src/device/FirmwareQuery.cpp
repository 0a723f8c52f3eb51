#include "FirmwareQuery.h"

#include <algorithm>

namespace device {

namespace {

FirmwareEnd EndOf(InputStatus status) {
    switch (status) {
    case InputStatus::PortGone:
        return FirmwareEnd::PortGone;
    case InputStatus::InputLost:
        return FirmwareEnd::InputLost;
    case InputStatus::Cancelled:
        return FirmwareEnd::Cancelled;
    case InputStatus::Message:
    case InputStatus::Timeout:
    case InputStatus::Flooded:
        break;
    }
    return FirmwareEnd::NoAnswer;
}

FirmwareEnd EndOf(IoStatus written) {
    switch (written) {
    case IoStatus::Timeout:
        return FirmwareEnd::NotTaken;
    case IoStatus::Cancelled:
        return FirmwareEnd::Cancelled;
    case IoStatus::InputLost:
        return FirmwareEnd::InputLost;
    case IoStatus::Done:
    case IoStatus::PortGone:
        break;
    }
    return FirmwareEnd::PortGone;
}

// One request and the wait for its answer: the version, an error reply (Refused, its code in
// the answer) or how the wait ended.
void AskOnce(UnitInput& input, uint8_t model, bool withZeros, Milliseconds timeout,
             t_firmware_answer& answer) {
    if (!input.DropWaiting()) {
        answer.end = input.InputLost() ? FirmwareEnd::InputLost : FirmwareEnd::PortGone;
        return;
    }
    const IoStatus written = input.Write(FirmwareVersionRequest(model, withZeros), timeout);
    if (written != IoStatus::Done) {
        answer.end = EndOf(written);
        return;
    }
    answer.requestWent = true;
    t_answer_wait wait(input, timeout);
    for (;;) {
        const t_unit_message message = input.Next(wait);
        if (message.status != InputStatus::Message) {
            answer.end = EndOf(message.status);
            return;
        }
        if (const std::optional<t_firmware_version> version = ParseFirmwareVersion(message.bytes)) {
            answer.version = version;
            answer.end = FirmwareEnd::Answered;
            return;
        }
        // A reply that says done carries no version: the version may still follow it.
        if (IsReplyTo(message.incoming, kFunctionFirmwareVersion) &&
            message.incoming.errorCode != kReplyDone) {
            answer.refusedWith = message.incoming.errorCode;
            answer.end = FirmwareEnd::Refused;
            return;
        }
    }
}

} // namespace

t_session_end EndEditSession(UnitInput& input, uint8_t model, Milliseconds wait) {
    t_session_end end;
    if (!input.DropWaiting() || input.Write(EndEditSessionRequest(model), wait) != IoStatus::Done)
        return end;
    end.asked = true;
    t_answer_wait answerWait(input, wait);
    for (;;) {
        const t_unit_message message = input.Next(answerWait);
        if (message.status != InputStatus::Message)
            return end;
        if (IsReplyTo(message.incoming, kFunctionEndEditSession)) {
            end.replyCode = message.incoming.errorCode;
            return end;
        }
    }
}

t_firmware_answer AskFirmwareVersion(UnitInput& input, uint8_t model, Milliseconds timeout) {
    t_firmware_answer answer;
    AskOnce(input, model, false, timeout, answer);
    if (answer.end != FirmwareEnd::Refused)
        return answer;
    // Whether the unit wants 08 00 00 is unknown: asked once more that way, only after a refusal.
    answer.askedWithZeros = true;
    answer.refusedWith.reset();
    AskOnce(input, model, true, timeout, answer);
    return answer;
}

t_firmware_answer AskFirmwareVersion(Transport& port, Milliseconds timeout,
                                     const t_session_hooks& hooks) {
    UnitInput input(port, WaitStopOf(hooks));
    const t_model_answer unit = QueryModel(port, input, timeout);
    if (unit.status != InputStatus::Message) {
        t_firmware_answer answer;
        answer.heartbeatSeen = unit.heartbeatSeen;
        answer.end = unit.writeTimedOut                    ? FirmwareEnd::NotTaken
                     : unit.status == InputStatus::Timeout ? FirmwareEnd::NoModel
                                                           : EndOf(unit.status);
        return answer;
    }
    t_firmware_answer answer = AskFirmwareVersion(input, unit.model, timeout);
    answer.model = unit.model;
    if (answer.requestWent && answer.end != FirmwareEnd::PortGone &&
        answer.end != FirmwareEnd::Cancelled)
        answer.sessionEnd = EndEditSession(input, unit.model, std::min(timeout, kSessionEndWait));
    return answer;
}

} // namespace device
