/*
 * Reads the unit's output from the transport into one fixed buffer, pushes every byte into the
 * reassembler and hands out whole messages, each carrying a status that says why a read ended.
 * Next(deadline) waits only on time; Next(t_answer_wait&) adds the cancel check and the byte
 * limit, both measured against m_bytesTaken, which counts every byte pushed. Poll and DropWaiting
 * drain what has already arrived without waiting, and DropWaiting then starts a fresh reassembler.
 * The heartbeat and input-lost flags are only ever set here, never cleared.
 */
#include "UnitInput.h"

#include <algorithm>

namespace device {

namespace {

// What is left of the time until `until`, rounded up, never below 0.
Milliseconds Left(Clock::time_point until) {
    // Rounding up matters: with 0.3 ms left the read waits 1 ms, where rounding down would make a
    // zero-timeout read and the caller would spin until the deadline.
    return std::max(Milliseconds(0), std::chrono::ceil<Milliseconds>(until - Clock::now()));
}

// Only the status is set; bytes stay empty and incoming keeps its default.
t_unit_message Ended(InputStatus status) {
    t_unit_message message;
    message.status = status;
    return message;
}

} // namespace

// The byte limit counts from what the input had already taken: with 500 bytes taken before, the
// wait ends once BytesTaken() reaches 500 + kWaitByteLimit.
t_answer_wait::t_answer_wait(const UnitInput& input, Milliseconds timeout)
    : deadline(Clock::now() + timeout), takenLimit(input.BytesTaken() + kWaitByteLimit),
      nextLook(Clock::now() + kCancelLookEvery) {}

t_unit_message UnitInput::Ready() {
    t_unit_message message;
    message.status = InputStatus::Message;
    message.bytes = m_reassembler.TakeMessage();
    // Read right after TakeMessage, since it refers to the message last taken.
    message.brokenBefore = m_reassembler.BrokenBeforeLastTaken();
    message.incoming = ClassifyIncoming(message.bytes);
    if (message.incoming.kind == IncomingKind::Heartbeat)
        m_heartbeatSeen = true;
    return message;
}

t_unit_message UnitInput::Lost() {
    m_inputLost = true;
    return Ended(InputStatus::InputLost);
}

void UnitInput::Take(size_t count) {
    // The count is added before the push, so BytesTaken() includes bytes still inside a message
    // not yet complete.
    m_bytesTaken += count;
    m_reassembler.Push(std::span<const uint8_t>(m_buffer).first(count));
}

t_unit_message UnitInput::Next(Clock::time_point deadline) {
    for (;;) {
        // A queued message is returned before the deadline is checked, so messages already read
        // still come out after the deadline.
        if (m_reassembler.HasMessage())
            return Ready();
        if (Clock::now() >= deadline)
            return Ended(InputStatus::Timeout);
        if (std::optional<t_unit_message> ended = ReadUntil(deadline))
            return *ended;
    }
}

std::optional<t_unit_message> UnitInput::ReadUntil(Clock::time_point until) {
    // A read that ends without data takes nothing and ends nothing; the caller's loop then checks
    // the deadline again.
    const t_read_result read = m_port.ReadSome(m_buffer, Left(until));
    if (read.status == IoStatus::PortGone)
        return Ended(InputStatus::PortGone);
    if (read.status == IoStatus::InputLost)
        return Lost();
    if (read.status == IoStatus::Done)
        Take(read.count);
    return std::nullopt;
}

bool UnitInput::LookedAtCancel(t_answer_wait& wait) {
    // Without a cancel check the wait is never cancelled, and the check is called at most once per
    // kCancelLookEvery.
    if (!m_cancelRequested || Clock::now() < wait.nextLook)
        return false;
    wait.nextLook = Clock::now() + kCancelLookEvery;
    return m_cancelRequested();
}

t_unit_message UnitInput::Next(t_answer_wait& wait) {
    for (;;) {
        if (LookedAtCancel(wait))
            return Ended(InputStatus::Cancelled);
        // Messages read already come first: there are only so many, and no read follows once
        // the deadline has passed.
        if (m_reassembler.HasMessage())
            return Ready();
        if (Clock::now() >= wait.deadline)
            return Ended(InputStatus::Timeout);
        if (m_bytesTaken >= wait.takenLimit)
            return Ended(InputStatus::Flooded);
        const Clock::time_point until =
            m_cancelRequested ? std::min(wait.deadline, wait.nextLook) : wait.deadline;
        if (std::optional<t_unit_message> ended = ReadUntil(until))
            return *ended;
    }
}

bool UnitInput::Poll() {
    // Each call may take up to kWaitByteLimit more bytes; a zero-timeout read ending in Timeout
    // means nothing more has arrived.
    const size_t limit = m_bytesTaken + kWaitByteLimit;
    while (m_bytesTaken < limit) {
        const t_read_result read = m_port.ReadSome(m_buffer, Milliseconds(0));
        if (read.status == IoStatus::PortGone)
            return false;
        if (read.status == IoStatus::InputLost) {
            m_inputLost = true;
            return false;
        }
        if (read.status == IoStatus::Timeout)
            break;
        Take(read.count);
    }
    return true;
}

bool UnitInput::DropWaiting() {
    // On failure the reassembler is left as it was.
    if (!Poll())
        return false;
    // A fresh reassembler forgets the messages read and the one begun alike.
    m_reassembler = MessageReassembler();
    return true;
}

IoStatus UnitInput::Write(std::span<const uint8_t> message, Milliseconds timeout) {
    return m_port.WriteAll(message, timeout, m_cancelRequested);
}

bool IsReplyTo(const t_incoming& incoming, uint8_t function) {
    return incoming.kind == IncomingKind::Reply && incoming.checkRight &&
           incoming.answeredFunction == function;
}

} // namespace device
