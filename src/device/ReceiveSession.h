// Asks the unit for a bank (or its system data) and collects what it sends until it falls
// silent. The bytes are handed back only when the dump is whole and sound.
#pragma once

#include "MidiTransport.h"
#include "SessionHooks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace device {

struct t_receive_options {
    Milliseconds timeout{2000}; // for the model answer and the port taking the request
    // The dump is over once no byte of it has come for this long, the bytes of a message still
    // flowing included. Heartbeats and the unit's other output do not hold the end off.
    Milliseconds silence{3000};
    // Once a bank's 128 whole presets have come the dump is complete: only this long is waited
    // for a 129th (its bytes, once they flow, hold the end off as any dump bytes do).
    Milliseconds grace{250};
    // A dump growing past this is no bank (an Axe-Fx II bank is 830,336 bytes, an XL bank
    // about twice that).
    size_t maxBytes = 8 * 1024 * 1024;
};

enum class ReceiveResult {
    Received,       // bytes holds the whole dump
    BankOutOfRange, // the unit's model has no such bank; no dump was asked for
    NoAnswer,       // no answer to the model query
    NothingCame,    // the request was answered by silence
    UnitError,      // the unit answered the request with an error code
    BrokenDump,     // a message cut off, a wrong check byte, a preset out of place or not whole
    ShortDump,      // sound presets in place, but not 128 of them
    Timeout,        // the port did not take the request
    PortGone,       // a read or write error or a hang-up
    InputLost,      // the port's input overflowed: some of the dump's bytes were lost
    Cancelled,      // stopped on request between two messages
    UnknownModel,   // the unit answered the model query with a model Kestrune does not know
    ModelMismatch,  // the dump's messages carry another model than the unit said it is
};

struct t_receive_outcome {
    ReceiveResult kind = ReceiveResult::NothingCame;
    std::vector<uint8_t> bytes; // the dump's messages back to back; empty unless Received
    size_t presetsReceived = 0; // whole presets that came
    // Where the dump was wrong: the preset's number when known and the message in it (0 the
    // header, 1 the first data block ..., the last the footer).
    std::optional<int> slot;
    size_t messageIndex = 0;
    uint8_t errorCode = 0;
    std::optional<uint8_t> unitModel;
    std::string reason; // one or two sentences for the user
};

class ReceiveSession {
public:
    ReceiveSession(Transport& port, t_receive_options options, t_session_hooks hooks = {});

    // Bank 0 (A) to 5 (F): exactly 128 whole presets numbered for the bank's slots, in order.
    t_receive_outcome ReceiveBank(int bank);
    // The system data: the messages of the system dump that come, each with a right check byte;
    // at least one. Its layout is unknown: taken as the system dump are the messages of the
    // request's own function (1C on the Axe-Fx II, 43 on the XL and XL+) and of the dump
    // functions (70 to 7F, where the preset and cab dumps are). The unit's other output (status,
    // notices, heartbeats) is left out.
    t_receive_outcome ReceiveSystemData();

private:
    t_receive_outcome Receive(std::optional<int> bank);

    Transport& m_port;
    t_receive_options m_options;
    t_session_hooks m_hooks;
};

} // namespace device
