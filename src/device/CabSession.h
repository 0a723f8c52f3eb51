// User cabs (IRs) to and from the unit on one port: the model asked once, then any number of cabs
// asked for (function 19, answered with the whole cab dump) or sent (66 messages, each answered
// 64 7A 00, 64 7B 00, 64 7C 00 before the next goes). A cab that comes is whole when its footer
// has come: nothing waits for the unit to fall silent.
#pragma once

#include "MessageSender.h"
#include "SessionHooks.h"
#include "Transport.h"
#include "UnitExchange.h"
#include "UnitInput.h"
#include "sysex/CabDump.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace device {

inline constexpr uint8_t kFunctionCabRequest = 0x19;

// F0 00 01 74 <model> 19 <cab-1> <check> F7 on the Axe-Fx II; <bank> <slot> on the XL and XL+
// (cab - 1 = bank * 128 + slot); none for a cab the model does not have.
std::optional<std::vector<uint8_t>> CabRequest(uint8_t model, int cab);

// The Axe-Fx II (03) is one family, the XL and XL+ (06, 07) another: their cab headers differ.
bool SameCabFamily(uint8_t one, uint8_t other);

struct t_cab_options {
    Milliseconds timeout = kDefaultTimeout; // the model answer, each reply, the port
    // A cab asked for is cut off once none of its bytes has come for this long.
    Milliseconds silence = kDefaultSilence;
};

// How a cab exchange ended: what the faces word.
enum class CabStop {
    None,                // done
    ModelQuery,          // the model query ended without an answer: modelQuery says how
    UnknownModel,        // unitModel is none Kestrune knows
    OtherFamily,         // the cab is for cabModel, of another family than unitModel
    OtherModel,          // the cab is for cabModel, unitModel's other model (XL, XL+): it goes
                         // only when asked to be rewritten for the unit
    NoSuchCab,           // unitModel has no user cab `cab`
    Cancelled,           // on request
    GoneWhileRequesting, // the port went away while the request was written
    RequestNotTaken,     // the port took no byte of the request
    RequestRefused,      // the unit answered the request 64 19 errorCode
    NothingCame,         // no byte of a cab within the silence after the request
    CutOff,              // the cab stopped after messageIndex messages, or the port went
    InputLost,           // the input overflowed: bytes of the cab or a reply were lost
    NotWhole,            // the cab that came is not whole: check says why
    WrongPlace,          // the answer's header names answeredPlace, not the cab asked for
    OtherModelCame,      // the cab that came carries cabModel, not unitModel
    Message,             // message messageIndex ended unconfirmed: lastMessage says how
};

struct t_cab_outcome {
    CabStop stop = CabStop::None;
    std::vector<uint8_t> bytes; // Receive: the cab, its header naming the cab asked for
    int cab = 0;                // the user cab asked for (Receive)
    size_t messageIndex = 0;    // from 0, the header
    size_t messageCount = sysex::kCabMessages;
    uint8_t errorCode = 0; // RequestRefused
    std::optional<uint8_t> unitModel;
    uint8_t cabModel = 0;
    std::optional<AskEnd> modelQuery; // how the model query ended, when it was asked
    bool heartbeatSeen = false;       // ModelQuery: the unit's tempo heartbeat came
    t_message_sent lastMessage;       // Send: how the last message sent ended
    sysex::t_cab_check check;         // NotWhole
    sysex::t_cab_place answeredPlace; // WrongPlace
    Milliseconds timeout{0};
    Milliseconds silence{0};
    bool Done() const { return stop == CabStop::None; }
};

class CabSession {
public:
    CabSession(Transport& port, t_cab_options options, t_session_hooks hooks = {});

    // Asks the model, once; later calls give the first answer again. Stop None with unitModel
    // set when the unit answered with a model Kestrune knows.
    t_cab_outcome AskModel();
    // User cab `cab` (1 ...) as the unit holds it, asked for with function 19: whole, of the
    // unit's model, its header naming that cab. An answer whose header names the current cab
    // slot (7F) is renumbered for the cab, as a preset asked for is; one that names another
    // place is refused.
    t_cab_outcome Receive(int cab);
    // A whole cab of the unit's family, sent message by message, each confirmed. A cab of the
    // other model of the family (an XL cab to an XL+) goes with the unit's model byte written
    // into every message, and their check bytes. Progress: presetsDone messages of 66.
    t_cab_outcome Send(std::span<const uint8_t> cab);
    // What the sends that follow report as each message begins; {} for nothing.
    void SetProgress(std::function<void(const t_session_progress&)> progress) {
        m_hooks.progress = std::move(progress);
    }

private:
    t_cab_outcome Stopped(CabStop stop) const;
    bool Collect(t_cab_outcome& outcome);
    t_cab_outcome SendMessages(std::span<const uint8_t> cab);

    t_cab_options m_options;
    t_session_hooks m_hooks;
    UnitInput m_input;
    std::optional<t_cab_outcome> m_model;
};

} // namespace device
