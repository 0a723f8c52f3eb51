// Sends a system dump (a backup's system.syx) back to the unit, one message at a time, each
// confirmed by the unit's reply before the next goes, as a bank's are. The Axe-Fx II's system
// data is 128 whole presets numbered 03 00 .. 03 7F (sysex/SystemDump.h); nothing else is its
// system data. What an XL or XL+ sends for its own is not known: taken as system data are whole
// presets numbered outside its banks and the edit buffer, or messages that are each the maker's,
// of one model, with a right check byte, and of a dump function that is no preset's. A cab or
// any other dump Kestrune knows is refused for what it is. A missing reply stops the send and
// says so: nothing is claimed that the unit did not confirm.
#pragma once

#include "MessageSender.h"
#include "SessionHooks.h"
#include "Transport.h"
#include "UnitExchange.h"
#include "sysex/OtherDumps.h"
#include "sysex/SysexMessages.h"
#include "sysex/SystemDump.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace device {

struct t_system_send_options {
    Milliseconds timeout = kDefaultTimeout; // for the model answer, each reply, and the port
    // Send at this pace without waiting for replies, for a unit that cannot answer; the model is
    // still checked when an answer comes.
    std::optional<Milliseconds> pace;
};

enum class SystemSendResult {
    Sent,            // every message went and the unit confirmed each one
    SentUnconfirmed, // every message went at the pace asked; nothing was confirmed
    NotSystemData,   // the file is no system dump; nothing was sent
    NoAnswer,        // no answer to the model query (and no pace); nothing was sent
    ModelMismatch,   // the unit is another model than the file's; nothing was sent
    UnitError,       // the unit answered a message with an error code
    Timeout,         // no reply within the timeout, or the port took no bytes
    PortGone,        // a read or write error or a hang-up
    InputLost,       // the port's input overflowed, so a reply may have been lost
    Cancelled,       // stopped on request
};

// How a system data send ended, finer than the result: what the faces word. messageIndex counts
// the file's messages from 0.
enum class SystemSendStop {
    None,             // Sent or SentUnconfirmed
    Empty,            // the file holds no byte
    ByteOutside,      // the byte at `byte` stands outside any message
    UnendedMessage,   // the message beginning at `byte` has no F7
    ForeignMessage,   // message messageIndex is not F0 00 01 74 <model> <function> ... F7
    WrongCheckByte,   // message messageIndex has a wrong check byte
    OtherModels,      // message messageIndex is for `model`, the ones before it for fileModel
    UnknownModel,     // the messages are for fileModel, none of the Axe-Fx II family
    PresetMessage,    // message messageIndex (of `function`) is part of a preset
    NoDumpFunction,   // message messageIndex is of `function`, none of the dump functions
    OtherDump,        // the file is `other`: a cab, a first-generation bank, ...
    NotWholeSystem,   // the Axe-Fx II's system data, but not whole: systemCheck says where
    PresetsNotSystem, // presets of a bank or the edit buffer: presetCount, the first firstNumber
    NotAxeFx2System,  // messages of model 03 that are not the Axe-Fx II's 128 system slots
    ModelQuery,       // the model query ended without an answer: modelQuery says how
    OtherModel,       // unitModel is not fileModel
    Cancelled,        // on request before message messageIndex
    Message,          // message messageIndex ended unconfirmed: lastMessage says how
    GoneDraining,     // a paced send: the port went away while the last bytes left
};

struct t_system_send_outcome {
    SystemSendResult kind = SystemSendResult::NotSystemData;
    SystemSendStop stop = SystemSendStop::Empty;
    size_t messagesSent = 0; // messages that went (and were confirmed)
    size_t messageCount = 0; // messages in the file (those before a fault, for a refusal)
    size_t messageIndex = 0; // where it stopped
    size_t byte = 0;         // ByteOutside, UnendedMessage: counting the file's bytes from 0
    uint8_t function = 0;    // PresetMessage, NoDumpFunction
    uint8_t model = 0;       // OtherModels: the message's model
    uint8_t fileModel = 0;   // the model of the file's first message
    std::optional<uint8_t> unitModel;
    std::optional<AskEnd> modelQuery;       // how the model query ended, when it was asked
    bool heartbeatSeen = false;             // ModelQuery: the unit's tempo heartbeat came
    t_message_sent lastMessage;             // how the last message sent ended
    sysex::t_other_dump other;              // OtherDump
    sysex::t_system_dump_check systemCheck; // NotWholeSystem
    size_t presetCount = 0;                 // PresetsNotSystem
    int firstNumber = 0;                    // PresetsNotSystem: the first preset's number
    Milliseconds timeout{0};
    std::optional<Milliseconds> pace;
};

// A file checked before any port is opened: its messages, or why it is no system dump. The
// spans point into the file's bytes.
struct t_system_send_plan {
    std::vector<std::span<const uint8_t>> messages;
    uint8_t model = 0;
    std::optional<t_system_send_outcome> refusal;
};

t_system_send_plan PlanSystemSend(std::span<const uint8_t> file);

class SystemDataSession {
public:
    // The hooks' progress counts messages, not presets: presetsDone of presetTotal as each
    // message begins, and once when all went.
    SystemDataSession(Transport& port, t_system_send_options options, t_session_hooks hooks = {});

    t_system_send_outcome Send(std::span<const uint8_t> file);
    // A plan of PlanSystemSend; a refusal is given back as it stands.
    t_system_send_outcome Send(const t_system_send_plan& plan);

private:
    Transport& m_port;
    t_system_send_options m_options;
    t_session_hooks m_hooks;
};

} // namespace device
