// The unit's output read as whole messages with a deadline: real-time bytes, stray bytes and
// interrupted messages never reach the caller (the reassembler counts them).
#pragma once

#include "DeviceMessages.h"
#include "MessageReassembler.h"
#include "MidiTransport.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace device {

using Clock = std::chrono::steady_clock;

enum class InputStatus { Message, Timeout, PortGone };

struct t_unit_message {
    InputStatus status = InputStatus::Timeout;
    std::vector<uint8_t> bytes; // F0 through F7 when status is Message
    t_incoming incoming;        // what the message is
    size_t brokenBefore = 0;    // messages dropped as broken just before this one
};

class UnitInput {
public:
    explicit UnitInput(MidiTransport& port) : m_port(port) {}

    // The next whole message, or Timeout once the deadline has passed without one.
    t_unit_message Next(Clock::time_point deadline);
    // Reads what has already arrived, without waiting; false when the port is gone.
    bool Poll();

    const MessageReassembler& Reassembler() const { return m_reassembler; }
    // A tempo heartbeat has come: the unit is there and its MIDI output is on.
    bool HeartbeatSeen() const { return m_heartbeatSeen; }

private:
    t_unit_message Ready();

    MidiTransport& m_port;
    MessageReassembler m_reassembler;
    std::array<uint8_t, 16384> m_buffer{};
    bool m_heartbeatSeen = false;
};

struct t_model_answer {
    InputStatus status = InputStatus::Timeout; // Message: the unit answered
    uint8_t model = 0;
    bool heartbeatSeen = false; // the unit is there although it did not answer
    bool writeTimedOut = false; // the port did not take the query
};

// Sends the model query and waits up to the timeout for its answer: the unit's first reply
// (function 64), whose byte 4 is the unit's model. Everything else that comes is skipped.
t_model_answer QueryModel(MidiTransport& port, UnitInput& input, Milliseconds timeout);

} // namespace device
