// Asks the unit for a bank (or its system data) and collects what it sends until it is whole
// or falls silent. The bytes are handed back only when the dump is whole and sound.
#pragma once

#include "MidiTransport.h"
#include "PresetLayout.h"
#include "SessionHooks.h"
#include "UnitExchange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace device {

struct t_receive_options {
    Milliseconds timeout = kDefaultTimeout; // for the model answer and the port taking the request
    // The dump is over once no byte of it has come for this long, the bytes of a message still
    // flowing included. Heartbeats and the unit's other output do not hold the end off.
    Milliseconds silence = kDefaultSilence;
    // Once a bank's 128 whole presets have come the dump is complete: only this long is waited
    // for a 129th (its bytes, once they flow, hold the end off as any dump bytes do).
    Milliseconds grace{250};
    // A dump growing past this is no bank (an Axe-Fx II bank is 830,336 bytes, an XL bank
    // about twice that).
    size_t maxBytes = 8 * 1024 * 1024;
    // The unit's model as already answered on this port (an earlier part of a backup, a read
    // before a send): not asked again, so that one answer holds for the whole session.
    std::optional<uint8_t> knownModel;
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

// How a receive ended, finer than ReceiveResult: what the faces word.
enum class ReceiveStop {
    None,                // Received
    ModelQuery,          // the model query ended without an answer: modelQuery says how
    Cancelled,           // on request, after presetsReceived presets
    UnknownModel,        // unitModel is none Kestrune knows
    BankMissing,         // unitModel has no bank `bank`
    GoneWhileRequesting, // the port went away while the request was sent
    RequestNotTaken,     // the port took no byte of the request within the timeout
    GoneWhileCollecting, // the port went away after presetsReceived presets
    InputLost,           // the input overflowed after presetsReceived presets
    OnlyOtherMessages,   // no system data within the silence, only otherFunctions
    NothingCame,         // nothing within the silence after the request
    UnitError,           // the unit answered the request with errorCode
    OtherModel,          // the dump's messages are for dumpModel, not unitModel
    TooManyBytes,        // more than the options' maxBytes came
    MoreThanABank,       // a 129th preset began
    MessageCutOff,       // message messageIndex of the preset at slot was cut off
    NotSound,            // layoutFault says what is wrong with the bank's dump
    Misnumbered,         // the preset at presetIndex is numbered slot, where expectedSlot belongs
    Short,               // presetsReceived presets, not 128; slot the first missing
    NotABank,            // presetsReceived presets, not 128
    SystemCheckByte,     // message messageIndex of the system data has a wrong check byte
    SystemCutOff,        // message messageIndex of the system data was cut off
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
    ReceiveStop stop = ReceiveStop::NothingCame;
    std::optional<int> bank;             // the bank asked for; none for the system data
    uint8_t dumpModel = 0;               // OtherModel: the model the dump's messages carry
    size_t presetIndex = 0;              // Misnumbered: the preset's place in the dump, from 0
    int expectedSlot = 0;                // Misnumbered: the number that belongs there
    std::optional<AskEnd> modelQuery;    // how the model query ended, when it was asked
    bool heartbeatSeen = false;          // ModelQuery: the unit's tempo heartbeat came
    std::vector<uint8_t> otherFunctions; // OnlyOtherMessages: what came instead, in order
    Milliseconds timeout{0};
    Milliseconds silence{0};
    size_t maxBytes = 0;
    t_layout_fault layoutFault; // NotSound: what is wrong with the dump
};

// How often a receive is asked, the first time included, while its input is lost (the kernel's
// sequencer dropped events of a burst the reader was too slow for); then it fails as lost.
inline constexpr int kReceiveAttempts = 3;

class ReceiveSession {
public:
    ReceiveSession(Transport& port, t_receive_options options, t_session_hooks hooks = {});

    // Bank 0 (A) to 5 (F): exactly 128 whole presets numbered for the bank's slots, in order.
    // A receive that lost input is asked for again (both receives), up to kReceiveAttempts in
    // all, once the rest of the broken dump has come; the hooks' askingAgain is told each time.
    t_receive_outcome ReceiveBank(int bank);
    // The system data. The Axe-Fx II's is checked whole as a bank is: 128 whole presets
    // numbered 03 00 .. 03 7F, in order (sysex/SystemDump.h), and ends as a bank does, shortly
    // after its 128th preset. The XL's and XL+'s shape is not known: taken are the messages of
    // the request's own function (43) and of the dump functions (70 to 7F), each with a right
    // check byte, at least one, until the unit falls silent; when nothing but presets' messages
    // came, whole presets. The unit's other output (status, notices, heartbeats) is left out.
    t_receive_outcome ReceiveSystemData();

private:
    t_receive_outcome Receive(std::optional<int> bank);
    bool AfterLostInput(t_receive_outcome& outcome);

    Transport& m_port;
    t_receive_options m_options;
    t_session_hooks m_hooks;
};

} // namespace device
