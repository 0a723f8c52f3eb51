#include "FirmwareQuery.h"

#include <algorithm>

namespace device {

namespace {

// One request and the wait for its answer: the version, an error reply (its code in the answer)
// or how the wait ended.
void AskOnce(UnitInput& input, uint8_t model, bool withZeros, Milliseconds timeout,
             t_firmware_answer& answer) {
    const t_asked asked =
        AskAndAwait(input, FirmwareVersionRequest(model, withZeros), timeout,
                    [](const t_unit_message& message) {
                        // A reply that says done carries no version: the version may still follow
                        // it.
                        return ParseFirmwareVersion(message.bytes).has_value() ||
                               (IsReplyTo(message.incoming, kFunctionFirmwareVersion) &&
                                message.incoming.errorCode != kReplyDone);
                    });
    answer.end = asked.end;
    answer.heartbeatSeen = asked.heartbeatSeen;
    answer.requestWent = answer.requestWent || asked.written;
    if (asked.end != AskEnd::Answered)
        return;
    answer.version = ParseFirmwareVersion(asked.answer.bytes);
    if (!answer.version)
        answer.refusedWith = asked.answer.incoming.errorCode;
}

} // namespace

t_session_end EndEditSession(UnitInput& input, uint8_t model, Milliseconds wait) {
    const t_asked asked =
        AskAndAwait(input, EndEditSessionRequest(model), wait, [](const t_unit_message& message) {
            return IsReplyTo(message.incoming, kFunctionEndEditSession);
        });
    t_session_end end;
    end.asked = asked.written;
    if (asked.end == AskEnd::Answered)
        end.replyCode = asked.answer.incoming.errorCode;
    return end;
}

t_firmware_answer AskFirmwareVersion(UnitInput& input, uint8_t model, Milliseconds timeout) {
    t_firmware_answer answer;
    AskOnce(input, model, false, timeout, answer);
    if (!answer.refusedWith)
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
    const t_model_answer unit = QueryModel(input, timeout);
    if (unit.end != AskEnd::Answered) {
        t_firmware_answer answer;
        answer.heartbeatSeen = unit.heartbeatSeen;
        answer.end = unit.end;
        answer.modelQuery = unit.end;
        return answer;
    }
    t_firmware_answer answer = AskFirmwareVersion(input, unit.model, timeout);
    answer.model = unit.model;
    answer.modelQuery = unit.end;
    if (answer.requestWent && answer.end != AskEnd::PortGone && answer.end != AskEnd::Cancelled)
        answer.sessionEnd = EndEditSession(input, unit.model, std::min(timeout, kSessionEndWait));
    return answer;
}

} // namespace device
