// A read-only look at the unit, for a user to paste into a bug report: what it sends unasked, its
// model, its firmware version, how long its replies take, how long a bank dump takes and what
// shape its system data comes in. Only questions go to the unit (the model query, the firmware
// version request, the bank A and system data requests) and, once the version was asked, the
// 42 that ends the edit session: nothing it would store. Facts come back, no sentences: the
// faces make the words.
#pragma once

#include "DeviceMessages.h"
#include "FirmwareQuery.h"
#include "ReceiveSession.h"
#include "SessionHooks.h"
#include "Transport.h"
#include "sysex/SystemDump.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace device {

using Microseconds = std::chrono::microseconds;

struct t_probe_options {
    Milliseconds timeout{2000}; // for each answer
    Milliseconds listen{1500};  // how long to listen before anything is asked
    int modelQueries = 5;       // model queries timed for the reply time
    Milliseconds silence{3000}; // the bank dump is over after this long without a byte of it
};

// How far the probe came.
enum class ProbeEnd {
    Done,      // every step ran (the dump's own result is in bankResult)
    NoAnswer,  // the unit did not answer the model query: nothing more was asked
    PortGone,  // the port went away or did not take a question
    InputLost, // the port's input overflowed while listening or asking
    Cancelled, // stopped on request
};

struct t_probe_facts {
    ProbeEnd end = ProbeEnd::Done;
    // While nothing was asked, for `listened`.
    Milliseconds listened{0};
    size_t heartbeats = 0; // tempo heartbeats (function 10)
    size_t clockTicks = 0; // MIDI clock (F8), as bytes or as the sequencer's events
    std::optional<uint8_t> model;
    // The reply time of each model query answered, from the query written to its answer read.
    std::vector<Microseconds> replyTimes;
    std::optional<t_firmware_version> firmware;
    bool firmwareAskedWithZeros = false;        // the short request was refused: 08 00 00 answered
    std::optional<uint8_t> firmwareRefusedWith; // both forms answered by this error code
    // The bank A dump, asked for once the rest was known; never written anywhere.
    std::optional<ReceiveResult> bankResult;
    size_t bankPresets = 0;
    size_t bankBytes = 0;
    std::optional<Microseconds> bankTime; // from the request written to its last preset read
    // The system data, asked for after bank A; never written anywhere. Its shape tells what an
    // XL or XL+ sends, which is not known.
    std::optional<ReceiveResult> systemResult;
    size_t systemBytes = 0;
    std::optional<sysex::t_system_data_shape> systemShape; // of a system dump received whole
    t_session_end sessionEnd; // the 42 sent once the firmware version was asked
};

// The middle of the reply times (the lower middle of an even count); none without any.
std::optional<Microseconds> MedianReplyTime(const t_probe_facts& facts);

class ProbeSession {
public:
    ProbeSession(Transport& port, t_probe_options options, t_session_hooks hooks = {});

    t_probe_facts Run();

private:
    Transport& m_port;
    t_probe_options m_options;
    t_session_hooks m_hooks;
};

} // namespace device
