// The unit's firmware version (function 08), asked the way a unit of unknown habits takes it:
// the short request first, then once more as 08 00 00 when the unit refuses the short one. A
// unit that does not tell its version is a fact for the caller, not a fault: a probe or a backup
// goes on without it. A version is shown, never ordered (families restart their numbers).
//
// Asking 08 is reported to put the unit into an edit mode, which the maker's editor leaves with
// function 42 (answered 64 42 00). A session that asked 08 ends the same way, so that no unit
// is left in it; a unit that does not answer 42 is waited for only briefly and is no fault.
#pragma once

#include "DeviceMessages.h"
#include "SessionHooks.h"
#include "Transport.h"
#include "UnitExchange.h"
#include "UnitInput.h"

#include <cstdint>
#include <optional>

namespace device {

// How the end of the edit session went: not asked (08 never went), answered 64 42 <error>
// (replyCode), or no answer within the short wait.
struct t_session_end {
    bool asked = false;
    std::optional<uint8_t> replyCode;
};

// How long a 42 is waited for: a unit that never answers it costs no more than this.
inline constexpr Milliseconds kSessionEndWait{500};

// Sends 42 on an input the caller already reads and waits for its reply, at most `wait`.
t_session_end EndEditSession(UnitInput& input, uint8_t model, Milliseconds wait);

struct t_firmware_answer {
    // How the question ended: Answered with the version, or with refusedWith where every form
    // asked was answered 64 08 <error>. On a port of its own, a model query that went unanswered
    // ends it instead: then modelQuery is that end too, and no request was addressed.
    AskEnd end = AskEnd::Unanswered;
    std::optional<AskEnd> modelQuery; // on a port of its own: how the model query ended
    std::optional<t_firmware_version> version;
    bool askedWithZeros = false;        // the short request was refused: 08 00 00 was asked
    std::optional<uint8_t> refusedWith; // the error code of the last refusal
    std::optional<uint8_t> model;       // the unit's model, as it answered the model query
    bool heartbeatSeen = false;         // the unit's tempo heartbeat came all the same
    bool requestWent = false;           // a firmware request was written to the port
    // The model query went unanswered, so no request could be addressed.
    bool NoModel() const { return modelQuery && *modelQuery != AskEnd::Answered; }
    t_session_end sessionEnd; // on a port of its own: the 42 that ended the session
};

// Asks a unit of this model on an input the caller already reads (what came before is dropped).
// `model` of the answer is left as it is.
t_firmware_answer AskFirmwareVersion(UnitInput& input, uint8_t model, Milliseconds timeout);

// On a port of its own: the model query first (its answer addresses the request), then the
// version, then 42 when a request went. The hooks' cancel check is looked at while a wait lasts.
t_firmware_answer AskFirmwareVersion(Transport& port, Milliseconds timeout,
                                     const t_session_hooks& hooks = {});

} // namespace device
