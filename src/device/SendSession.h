// Sends a dump file's presets to the unit, one message at a time, each confirmed by the unit's
// reply before the next goes, and stops at the first thing that is not right.
#pragma once

#include "MidiTransport.h"
#include "SessionHooks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace device {

struct t_send_options {
    Milliseconds timeout{2000}; // for the model answer, each reply, and the port taking bytes
    // Send at this pace without waiting for replies, for a unit that cannot answer (a 5-pin
    // interface without its return cable). The model is still checked when an answer comes.
    std::optional<Milliseconds> pace;
    // Renumber the presets of a file of several into this bank (0 for A ... 5 for F); each keeps
    // its place in the bank. The file's bytes are not changed. A single preset is sent as it is
    // numbered.
    std::optional<int> targetBank;
};

enum class SendResult {
    Sent,            // every message went and the unit confirmed each one
    SentUnconfirmed, // every message went at the pace asked; nothing was confirmed
    NotADump,        // the file is no whole preset or bank; nothing was sent
    BankOutOfRange,  // the target bank does not exist on the file's model; nothing was sent
    NoAnswer,        // no answer to the model query (and no pace); nothing was sent
    ModelMismatch,   // the unit is another model than the file's; nothing was sent
    UnitError,       // the unit answered a message with an error code
    Timeout,         // no reply within the timeout, or the port took no bytes
    PortGone,        // a read or write error or a hang-up
    Cancelled,       // stopped on request between two messages
};

struct t_send_outcome {
    SendResult kind = SendResult::NotADump;
    size_t presetsSent = 0; // presets whose every message went (and was confirmed)
    size_t presetTotal = 0;
    // Where it stopped: the number the preset was sent with, and the message in that preset
    // (0 the header, 1 the first data block ..., the last the footer).
    std::optional<int> slot;
    size_t messageIndex = 0;
    uint8_t errorCode = 0;            // UnitError: the unit's error byte
    std::optional<uint8_t> unitModel; // the model the unit answered, when it did
    std::string reason;               // one or two sentences for the user
};

class SendSession {
public:
    SendSession(MidiTransport& port, t_send_options options, t_session_hooks hooks = {});

    // The file's bytes: a single preset, or presets back to back.
    t_send_outcome Send(std::span<const uint8_t> file);

private:
    MidiTransport& m_port;
    t_send_options m_options;
    t_session_hooks m_hooks;
};

} // namespace device
