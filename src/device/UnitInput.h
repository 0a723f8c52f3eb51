// The unit's output read as whole messages with a deadline: real-time bytes, stray bytes and
// interrupted messages never reach the caller (the reassembler counts them).
#pragma once

#include "DeviceMessages.h"
#include "MessageReassembler.h"
#include "MidiTransport.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace device {

using Clock = std::chrono::steady_clock;

enum class InputStatus {
    Message,
    Timeout,
    PortGone,
    Cancelled, // the cancel check said yes during the wait
    Flooded,   // the wait took its limit of bytes without an end: the port never falls quiet
    InputLost, // the port's input overflowed: some of the unit's bytes never came
};

// The bytes one wait for an answer may take: far above anything a sane unit sends between two
// replies (heartbeats, tuner data and notices come at some hundred bytes a second), yet taken
// in a blink from an endless input such as /dev/zero.
inline constexpr size_t kWaitByteLimit = size_t{1} << 20;

struct t_unit_message {
    InputStatus status = InputStatus::Timeout;
    std::vector<uint8_t> bytes; // F0 through F7 when status is Message
    t_incoming incoming;        // what the message is
    size_t brokenBefore = 0;    // messages dropped as broken just before this one
};

class UnitInput;

// One wait for the unit's answer to a message just written. It ends at its deadline, once it
// has taken kWaitByteLimit bytes without its answer, or when the input's cancel check says yes
// (looked at every kCancelLookEvery, the first time one period after the wait began).
struct t_answer_wait {
    t_answer_wait(const UnitInput& input, Milliseconds timeout);

    Clock::time_point deadline;
    size_t takenLimit = 0; // the input's BytesTaken() at which the wait ends
    Clock::time_point nextLook;
};

class UnitInput {
public:
    // `cancelRequested`, when given, ends the waits of Next(t_answer_wait&) and of Write.
    explicit UnitInput(Transport& port, std::function<bool()> cancelRequested = {})
        : m_port(port), m_cancelRequested(std::move(cancelRequested)) {}

    // The next whole message, or Timeout once the deadline has passed without one; messages
    // already read come first, and the deadline is looked at after every read.
    t_unit_message Next(Clock::time_point deadline);
    // The next whole message of the wait, or what ended it: Cancelled (looked at first), then
    // a message already read, then Timeout, Flooded, PortGone or InputLost. No read is made once
    // the deadline has passed.
    t_unit_message Next(t_answer_wait& wait);
    // Reads what has already arrived, without waiting, at most kWaitByteLimit bytes; false when
    // the port is gone or its input was lost (InputLost() tells which).
    bool Poll();
    // Reads and drops what has come so far, whole messages and the one begun: none of it can
    // answer a message not yet written. Takes at most kWaitByteLimit bytes (the wait that
    // follows finds a flood); false when the port is gone or its input was lost.
    bool DropWaiting();
    // Writes a message, as Transport::WriteAll does; while the port takes no bytes, looks at
    // the cancel check every kCancelLookEvery (Cancelled when it says yes).
    IoStatus Write(std::span<const uint8_t> message, Milliseconds timeout);

    const MessageReassembler& Reassembler() const { return m_reassembler; }
    // A tempo heartbeat has come: the unit is there and its MIDI output is on.
    bool HeartbeatSeen() const { return m_heartbeatSeen; }
    // Every byte read from the port so far.
    size_t BytesTaken() const { return m_bytesTaken; }
    // A read found that the port's input had overflowed: what came since cannot be trusted whole.
    bool InputLost() const { return m_inputLost; }

private:
    t_unit_message Ready();
    t_unit_message Lost();
    bool LookedAtCancel(t_answer_wait& wait);
    // Reads what comes until then; the end of the input when the port went or lost bytes.
    std::optional<t_unit_message> ReadUntil(Clock::time_point until);
    void Take(size_t count);

    Transport& m_port;
    std::function<bool()> m_cancelRequested;
    MessageReassembler m_reassembler;
    std::array<uint8_t, 16384> m_buffer{};
    bool m_heartbeatSeen = false;
    bool m_inputLost = false;
    size_t m_bytesTaken = 0;
};

// A reply that answers `function`: whole, of the reply's size, with a right check byte.
bool IsReplyTo(const t_incoming& incoming, uint8_t function);

} // namespace device
