/*
 * Runs the probe over one port. ProbeSession::Run builds a ProbeRun, which listens to what comes
 * unasked, times the model queries and asks the firmware version; only when all three get through
 * does it dump bank A and the system data. Every step writes into one t_probe_facts. A step that
 * fails records its end through Stop and returns false, and the && chain in Run then skips the
 * rest. All writes, questions and dump requests alike, go through TimedTransport, which keeps the
 * time of the last write.
 */
#include "ProbeSession.h"

#include "FirmwareQuery.h"
#include "MessageReassembler.h"
#include "UnitInput.h"

#include <algorithm>
#include <array>

namespace device {

namespace {

// The MIDI clock status byte, counted both in the bytes read and in what the port drops.
constexpr uint8_t kClockStatus = 0xF8;

// Hands every call on to the port and keeps when the last write ended: for a bank dump, when
// its request left.
class TimedTransport final : public Transport {
public:
    explicit TimedTransport(Transport& port) : m_port(port) {}

    IoStatus WriteAll(std::span<const uint8_t> bytes, Milliseconds timeout,
                      const std::function<bool()>& stopRequested, Milliseconds look) override {
        const IoStatus written = m_port.WriteAll(bytes, timeout, stopRequested, look);
        // Taken after the write returns, whatever its status, so a write that timed out still
        // moves the mark.
        m_lastWrite = Clock::now();
        return written;
    }
    using Transport::WriteAll;
    t_read_result ReadSome(std::span<uint8_t> buffer, Milliseconds timeout) override {
        return m_port.ReadSome(buffer, timeout);
    }
    bool Drain() override { return m_port.Drain(); }
    size_t RealTimeDropped(uint8_t status) const override { return m_port.RealTimeDropped(status); }

    Clock::time_point LastWrite() const { return m_lastWrite; }

private:
    Transport& m_port;
    // Holds the clock's epoch until the first write.
    Clock::time_point m_lastWrite;
};

// A question that ended without its answer, as the probe tells it: a port that takes no byte
// is as good as gone.
ProbeEnd EndOf(AskEnd end) {
    switch (end) {
    case AskEnd::InputLost:
        return ProbeEnd::InputLost;
    case AskEnd::Cancelled:
        return ProbeEnd::Cancelled;
    case AskEnd::PortGone:
    case AskEnd::NotTaken:
        return ProbeEnd::PortGone;
    case AskEnd::Answered:
    case AskEnd::Unanswered:
    case AskEnd::Flooded:
        break;
    }
    // The callers here pass Unanswered and Flooded through to this line, and the probe tells both
    // as no answer.
    return ProbeEnd::NoAnswer;
}

Microseconds Since(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration_cast<Microseconds>(end - start);
}

class ProbeRun {
public:
    ProbeRun(Transport& port, const t_probe_options& options, const t_session_hooks& hooks)
        : m_port(port), m_options(options), m_hooks(hooks), m_input(m_port, WaitStopOf(hooks)) {}

    t_probe_facts Run() {
        // The dumps still run when the firmware version went unanswered, because AskFirmware
        // returns true then.
        if (Listen() && TimeReplies() && AskFirmware()) {
            DumpBankA();
            DumpSystemData();
        }
        // Runs whether or not the steps before it failed; it decides itself whether the 42 goes.
        EndSession();
        return m_facts;
    }

private:
    bool Listen();
    void TakeUnasked(std::span<const uint8_t> bytes);
    bool TimeReplies();
    bool AskFirmware();
    void DumpBankA();
    void DumpSystemData();
    void EndSession();
    bool Stop(ProbeEnd end) {
        m_facts.end = end;
        return false;
    }

    TimedTransport m_port;
    const t_probe_options& m_options;
    const t_session_hooks& m_hooks;
    UnitInput m_input;
    MessageReassembler m_unasked;
    t_probe_facts m_facts;
    bool m_firmwareAsked = false;
};

// Reads what comes while nothing is asked, byte for byte: the clock is a real-time byte, which
// the unit's input drops, or an event the sequencer road drops and counts.
bool ProbeRun::Listen() {
    // Taken before listening, so only what the port drops meanwhile is added: 40 before and 112
    // after give 72 ticks.
    const size_t droppedBefore = m_port.RealTimeDropped(kClockStatus);
    const auto start = Clock::now();
    const auto end = start + m_options.listen;
    std::array<uint8_t, 4096> buffer{};
    const std::function<bool()> stop = WaitStopOf(m_hooks);
    for (auto now = start; now < end; now = Clock::now()) {
        if (stop && stop())
            return Stop(ProbeEnd::Cancelled);
        // The wait is capped so that stop is looked at often. ceil makes 0.3 ms left wait 1 ms
        // instead of 0.
        const auto slice = std::min(std::chrono::ceil<Milliseconds>(end - now), kCancelLookEvery);
        const t_read_result read = m_port.ReadSome(buffer, slice);
        if (read.status == IoStatus::InputLost)
            return Stop(ProbeEnd::InputLost);
        if (read.status == IoStatus::PortGone)
            return Stop(ProbeEnd::PortGone);
        // A timed-out read adds nothing; the loop ends on the clock.
        if (read.status == IoStatus::Done)
            TakeUnasked(std::span<const uint8_t>(buffer).first(read.count));
    }
    m_facts.listened = std::chrono::duration_cast<Milliseconds>(Clock::now() - start);
    m_facts.clockTicks += m_port.RealTimeDropped(kClockStatus) - droppedBefore;
    return true;
}

void ProbeRun::TakeUnasked(std::span<const uint8_t> bytes) {
    // F8 bytes that reach the buffer are counted here; those the port drops are added in Listen
    // from RealTimeDropped.
    m_facts.clockTicks += static_cast<size_t>(std::count(bytes.begin(), bytes.end(), kClockStatus));
    m_unasked.Push(bytes);
    // Push keeps a partial message across reads, so only whole messages are classified.
    while (m_unasked.HasMessage()) {
        if (ClassifyIncoming(m_unasked.TakeMessage()).kind == IncomingKind::Heartbeat)
            ++m_facts.heartbeats;
    }
}

bool ProbeRun::TimeReplies() {
    // At least one query is asked, even when modelQueries is 0 or less.
    for (int query = 0; query < std::max(1, m_options.modelQueries); ++query) {
        const auto start = Clock::now();
        const t_model_answer answer = QueryModel(m_input, m_options.timeout);
        if (answer.end != AskEnd::Answered)
            return query > 0 || Stop(EndOf(answer.end));
        m_facts.replyTimes.push_back(Since(start, Clock::now()));
        // Each answer overwrites the model; the last one stands.
        m_facts.model = answer.model;
    }
    return true;
}

bool ProbeRun::AskFirmware() {
    // The model is set here, because TimeReplies returns true only after an answer was taken.
    const t_firmware_answer answer = AskFirmwareVersion(m_input, *m_facts.model, m_options.timeout);
    // Whether the request went, not whether it was answered, decides the 42 in EndSession.
    m_firmwareAsked = answer.requestWent;
    m_facts.firmware = answer.version;
    m_facts.firmwareAskedWithZeros = answer.askedWithZeros;
    m_facts.firmwareRefusedWith = answer.refusedWith;
    switch (answer.end) {
    case AskEnd::Cancelled:
    case AskEnd::InputLost:
    case AskEnd::PortGone:
    case AskEnd::NotTaken:
        return Stop(EndOf(answer.end));
    case AskEnd::Answered:
    case AskEnd::Unanswered:
    case AskEnd::Flooded:
        break;
    }
    return true; // a unit that does not tell its version: the rest still runs
}

void ProbeRun::DumpBankA() {
    t_session_hooks hooks = m_hooks;
    std::optional<Clock::time_point> lastPreset;
    // Wraps the caller's hook so that each preset reported also stamps its time; the last stamp
    // marks the last preset read.
    hooks.progress = [&](const t_session_progress& progress) {
        lastPreset = Clock::now();
        if (m_hooks.progress)
            m_hooks.progress(progress);
    };
    t_receive_options options;
    options.timeout = m_options.timeout;
    options.silence = m_options.silence;
    ReceiveSession session(m_port, options, hooks);
    const t_receive_outcome received = session.ReceiveBank(0);
    m_facts.bankResult = received.kind;
    m_facts.bankPresets = received.presetsReceived;
    m_facts.bankBytes = received.bytes.size();
    if (received.kind == ReceiveResult::Received && lastPreset)
        m_facts.bankTime = Since(m_port.LastWrite(), *lastPreset);
}

void ProbeRun::DumpSystemData() {
    t_receive_options options;
    options.timeout = m_options.timeout;
    options.silence = m_options.silence;
    ReceiveSession session(m_port, options, m_hooks);
    const t_receive_outcome received = session.ReceiveSystemData();
    m_facts.systemResult = received.kind;
    m_facts.systemBytes = received.bytes.size();
    if (received.kind == ReceiveResult::Received)
        m_facts.systemShape = sysex::DescribeSystemDataShape(received.bytes);
}

// Whatever came before, the edit mode that asking the version is said to start is left again,
// unless the port is gone or the user stopped the probe.
void ProbeRun::EndSession() {
    if (!m_firmwareAsked || m_facts.end == ProbeEnd::PortGone || m_facts.end == ProbeEnd::Cancelled)
        return;
    m_facts.sessionEnd =
        EndEditSession(m_input, *m_facts.model, std::min(m_options.timeout, kSessionEndWait));
}

} // namespace

std::optional<Microseconds> MedianReplyTime(const t_probe_facts& facts) {
    if (facts.replyTimes.empty())
        return std::nullopt;
    std::vector<Microseconds> times = facts.replyTimes;
    // With 4 times the index is 1, the lower middle; with 5 it is 2.
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>((times.size() - 1) / 2);
    // Sorts a copy, so the facts keep their query order.
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

ProbeSession::ProbeSession(Transport& port, t_probe_options options, t_session_hooks hooks)
    : m_port(port), m_options(options), m_hooks(std::move(hooks)) {}

t_probe_facts ProbeSession::Run() {
    // A fresh ProbeRun for each call, so no facts carry over from an earlier run.
    ProbeRun run(m_port, m_options, m_hooks);
    return run.Run();
}

} // namespace device
