#include "UnitInput.h"

#include <algorithm>

namespace device {

t_unit_message UnitInput::Ready() {
    t_unit_message message;
    message.status = InputStatus::Message;
    message.bytes = m_reassembler.TakeMessage();
    message.brokenBefore = m_reassembler.BrokenBeforeLastTaken();
    message.incoming = ClassifyIncoming(message.bytes);
    if (message.incoming.kind == IncomingKind::Heartbeat)
        m_heartbeatSeen = true;
    return message;
}

t_unit_message UnitInput::Next(Clock::time_point deadline) {
    for (;;) {
        if (m_reassembler.HasMessage())
            return Ready();
        const auto left =
            std::max(Milliseconds(0), std::chrono::ceil<Milliseconds>(deadline - Clock::now()));
        const t_read_result read = m_port.ReadSome(m_buffer, left);
        if (read.status == IoStatus::PortGone)
            return {InputStatus::PortGone, {}, {}};
        if (read.status == IoStatus::Timeout) {
            if (Clock::now() >= deadline)
                return {InputStatus::Timeout, {}, {}};
            continue;
        }
        m_reassembler.Push(std::span<const uint8_t>(m_buffer).first(read.count));
    }
}

bool UnitInput::Poll() {
    for (;;) {
        const t_read_result read = m_port.ReadSome(m_buffer, Milliseconds(0));
        if (read.status == IoStatus::PortGone)
            return false;
        if (read.status == IoStatus::Timeout)
            return true;
        m_reassembler.Push(std::span<const uint8_t>(m_buffer).first(read.count));
    }
}

t_model_answer QueryModel(MidiTransport& port, UnitInput& input, Milliseconds timeout) {
    t_model_answer answer;
    const IoStatus written = port.WriteAll(kModelQuery, timeout);
    if (written != IoStatus::Done) {
        answer.status =
            written == IoStatus::PortGone ? InputStatus::PortGone : InputStatus::Timeout;
        answer.writeTimedOut = written == IoStatus::Timeout;
        return answer;
    }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const t_unit_message message = input.Next(deadline);
        answer.heartbeatSeen = input.HeartbeatSeen();
        if (message.status != InputStatus::Message) {
            answer.status = message.status;
            return answer;
        }
        if (message.incoming.kind == IncomingKind::Reply) {
            answer.status = InputStatus::Message;
            answer.model = message.incoming.model;
            return answer;
        }
    }
}

} // namespace device
