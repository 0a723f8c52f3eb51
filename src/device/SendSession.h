// Sends a dump file's presets to the unit, one message at a time, each confirmed by the unit's
// reply before the next goes, and stops at the first thing that is not right.
#pragma once

#include "MessageSender.h"
#include "MidiTransport.h"
#include "PresetLayout.h"
#include "SessionHooks.h"
#include "UnitExchange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace device {

struct t_send_options {
    Milliseconds timeout = kDefaultTimeout; // for the model answer, each reply, and the port
                                            // taking bytes
    // Send at this pace without waiting for replies, for a unit that cannot answer (a 5-pin
    // interface without its return cable). The model is still checked when an answer comes.
    std::optional<Milliseconds> pace;
    // Renumber the presets into this bank (0 for A ... 5 for F): each keeps its place in the
    // bank, and one numbered for the edit buffer takes its place in the file. The file's bytes
    // are not changed.
    std::optional<int> targetBank;
    // The unit's model as already answered on this port (a read before the send): not asked
    // again, so that one answer holds for the whole session.
    std::optional<uint8_t> knownModel;
};

enum class SendResult {
    Sent,            // every message went and the unit confirmed each one
    SentUnconfirmed, // every message went at the pace asked; nothing was confirmed
    NotADump,        // the file is no whole preset or bank the model takes, or two of its
                     // presets go to one slot; nothing was sent
    BankOutOfRange,  // the target bank does not exist on the file's model; nothing was sent
    NotOnePreset,    // a place was chosen for a file of more than one preset; nothing was sent
    NoAnswer,        // no answer to the model query (and no pace); nothing was sent
    ModelMismatch,   // the unit is another model than the file's; nothing was sent
    UnitError,       // the unit answered a message with an error code
    Timeout,         // no reply within the timeout, or the port took no bytes
    PortGone,        // a read or write error or a hang-up
    InputLost,       // the port's input overflowed, so a reply may have been lost
    Cancelled,       // stopped on request between two messages, or while a wait went on
};

// How a send ended, finer than SendResult: what the faces word.
enum class SendStop {
    None,            // Sent or SentUnconfirmed
    NotADump,        // layoutFault says why
    NumberedOutside, // the preset numbered slot is for a bank fileModel lacks
    SlotTwice,       // the presets at earlierIndex and presetIndex both go to slot
    BankMissing,     // fileModel has no bank targetBank
    NotOnePreset,    // a place was chosen, but the file holds presetTotal presets, not one
    ModelQuery,      // the model query ended without an answer: modelQuery says how
    OtherModel,      // unitModel is not fileModel
    Cancelled,       // on request, between two presets
    CancelledInside, // on request inside the preset at slot: messageIndex on were not sent
    Message,         // the message at slot, messageIndex ended unconfirmed: lastMessage says how
    GoneDraining,    // a paced send: the port went away while the last bytes left
};

struct t_send_outcome {
    SendResult kind = SendResult::NotADump;
    size_t presetsSent = 0; // presets whose every message went (and was confirmed)
    size_t presetTotal = 0;
    SendStop stop = SendStop::NotADump;
    // Where it stopped: the number the preset was sent with, and the message in that preset
    // (0 the header, 1 the first data block ..., the last the footer) of its messageCount.
    std::optional<int> slot;
    size_t messageIndex = 0;
    size_t messageCount = 0;
    std::optional<uint8_t> unitModel; // the model the unit answered, when it did
    uint8_t fileModel = 0;            // the model of the file's presets
    std::optional<int> targetBank;
    size_t presetIndex = 0;           // SlotTwice: the later preset's place in the file, from 0
    size_t earlierIndex = 0;          // SlotTwice: the earlier one's
    std::optional<AskEnd> modelQuery; // how the model query ended, when it was asked
    bool heartbeatSeen = false;       // ModelQuery: the unit's tempo heartbeat came
    t_message_sent lastMessage;       // how the last message sent ended
    Milliseconds timeout{0};
    std::optional<Milliseconds> pace;
    t_layout_fault layoutFault; // NotADump: what is wrong with the file
};

// A file checked for sending before any port is opened: its presets and the number each goes
// to, or why it cannot be sent. The layout's spans point into the file's bytes.
struct t_send_plan {
    t_preset_layout layout;
    std::vector<int> numbers;              // the number each preset is sent with
    std::optional<t_send_outcome> refusal; // NotADump or BankOutOfRange; nothing to send
};

// Lays the file out and works out where each preset goes; refuses a file that is no whole dump,
// a target bank or a preset's own bank that the file's model lacks, and two presets for one slot
// (the edit buffer counts as one).
t_send_plan PlanSend(std::span<const uint8_t> file, std::optional<int> targetBank);

// A single preset sent to `presetNumber` (a slot's number, or kEditBufferNumber), whatever
// number its header carries; refused as PlanSend refuses, for a slot of a bank the file's model
// lacks, and when the file holds more than one preset.
t_send_plan PlanSendTo(std::span<const uint8_t> file, int presetNumber);

class SendSession {
public:
    SendSession(Transport& port, t_send_options options, t_session_hooks hooks = {});

    // The file's bytes: a single preset, or presets back to back.
    t_send_outcome Send(std::span<const uint8_t> file);
    // A plan of PlanSend with the options' target bank; a refusal is given back as it stands.
    t_send_outcome Send(const t_send_plan& plan);

private:
    Transport& m_port;
    t_send_options m_options;
    t_session_hooks m_hooks;
};

} // namespace device
