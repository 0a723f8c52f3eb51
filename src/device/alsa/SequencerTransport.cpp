#include "SequencerTransport.h"

#include "device/UnitDiscovery.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include <poll.h>

namespace device {

namespace {

using Clock = std::chrono::steady_clock;

// The coder's buffer: one input event's bytes at most (the kernel cuts SysEx into 256).
constexpr size_t kCoderBuffer = 256;

int WaitMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<Milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1'000'000'000));
}

// The status byte of a real-time event; none for any other event.
std::optional<uint8_t> RealTimeStatus(snd_seq_event_type_t type) {
    switch (type) {
    case SND_SEQ_EVENT_CLOCK:
        return 0xF8;
    case SND_SEQ_EVENT_TICK:
        return 0xF9;
    case SND_SEQ_EVENT_START:
        return 0xFA;
    case SND_SEQ_EVENT_CONTINUE:
        return 0xFB;
    case SND_SEQ_EVENT_STOP:
        return 0xFC;
    case SND_SEQ_EVENT_SENSING:
        return 0xFE;
    case SND_SEQ_EVENT_RESET:
        return 0xFF;
    default:
        return std::nullopt;
    }
}

// snd_seq_ev_set_sysex, without its conversions of int to the flags byte. alsa-lib takes the
// bytes as they are and does not write them.
void SetSysex(snd_seq_event_t& event, std::span<const uint8_t> bytes) {
    event.type = SND_SEQ_EVENT_SYSEX;
    event.flags = static_cast<unsigned char>(
        (event.flags & ~static_cast<unsigned int>(SND_SEQ_EVENT_LENGTH_MASK)) |
        static_cast<unsigned int>(SND_SEQ_EVENT_LENGTH_VARIABLE));
    event.data.ext.len = static_cast<unsigned int>(bytes.size());
    event.data.ext.ptr = const_cast<uint8_t*>(bytes.data());
}

} // namespace

SequencerTransport::SequencerTransport(std::unique_ptr<SequencerCalls> calls, int port,
                                       snd_seq_addr_t unit, size_t inputPool)
    : m_calls(std::move(calls)), m_port(port), m_unit(unit), m_inputPool(inputPool) {
    snd_midi_event_t* decoder = nullptr;
    if (snd_midi_event_new(kCoderBuffer, &decoder) == 0) {
        m_decoder.reset(decoder);
        // Every message with its status byte: the reassembler knows no running status.
        snd_midi_event_no_status(decoder, 1);
    }
}

IoStatus SequencerTransport::WriteAll(std::span<const uint8_t> bytes, Milliseconds timeout,
                                      const std::function<bool()>& stopRequested,
                                      Milliseconds look) {
    if (bytes.empty())
        return IoStatus::Done;
    snd_seq_event_t event{};
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_source(&event, static_cast<unsigned char>(m_port));
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    SetSysex(event, bytes);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const int sent = m_calls->OutputDirect(event);
        if (sent >= 0)
            return Drain() ? IoStatus::Done : IoStatus::PortGone;
        if (sent != -EAGAIN && sent != -EINTR)
            return IoStatus::PortGone;
        if (Clock::now() >= deadline)
            return IoStatus::Timeout;
        const int slice = stopRequested ? std::min(WaitMs(deadline), static_cast<int>(look.count()))
                                        : WaitMs(deadline);
        const int ready = m_calls->Wait(POLLOUT, slice);
        if (ready < 0)
            return IoStatus::PortGone;
        if (ready == 0 && stopRequested && Clock::now() < deadline && stopRequested())
            return IoStatus::Cancelled;
    }
}

void SequencerTransport::TakeEvent(const snd_seq_event_t& event) {
    // Only the unit's own events: the port is open to any program that connects to it.
    const bool fromUnit = event.source.client == m_unit.client && event.source.port == m_unit.port;
    if (!fromUnit || !m_decoder)
        return;
    if (const auto status = RealTimeStatus(event.type)) {
        ++m_realTimeDropped[static_cast<size_t>(*status - kFirstRealTime)];
        return;
    }
    const size_t room = std::max(kCoderBuffer, snd_seq_ev_is_variable(&event)
                                                   ? static_cast<size_t>(event.data.ext.len)
                                                   : size_t{0});
    const size_t before = m_pending.size();
    m_pending.resize(before + room);
    const long decoded = snd_midi_event_decode(m_decoder.get(), m_pending.data() + before,
                                               static_cast<long>(room), &event);
    // Announcements and other events that carry no MIDI bytes decode to nothing.
    m_pending.resize(before + (decoded > 0 ? static_cast<size_t>(decoded) : 0));
}

t_read_result SequencerTransport::ReadSome(std::span<uint8_t> buffer, Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const IoStatus taken = TakeWaiting(buffer.size());
        if (m_pendingFrom < m_pending.size())
            return HandOut(buffer);
        if (taken != IoStatus::Done)
            return {taken, 0};
        if (Clock::now() >= deadline)
            return {IoStatus::Timeout, 0};
        const int ready = m_calls->Wait(POLLIN, WaitMs(deadline));
        if (ready < 0)
            return {IoStatus::PortGone, 0};
    }
}

// Every event already there, up to `enough` bytes: a read hands out as much as came, not one
// event's 256 bytes, so that the session keeps pace with a dump. A failure met after some bytes
// waits until they are handed out: they came before it.
IoStatus SequencerTransport::TakeWaiting(size_t enough) {
    while (m_deferred == IoStatus::Done && m_pending.size() - m_pendingFrom < enough) {
        snd_seq_event_t* event = nullptr;
        const int got = m_calls->Input(event);
        if (got >= 0 && event != nullptr) {
            TakeEvent(*event);
            continue;
        }
        if (got == -ENOSPC)
            m_deferred = IoStatus::InputLost;
        else if (got < 0 && got != -EAGAIN && got != -EINTR)
            m_deferred = IoStatus::PortGone;
        break;
    }
    if (m_pendingFrom < m_pending.size())
        return IoStatus::Done;
    return std::exchange(m_deferred, IoStatus::Done);
}

t_read_result SequencerTransport::HandOut(std::span<uint8_t> buffer) {
    const size_t count = std::min(buffer.size(), m_pending.size() - m_pendingFrom);
    std::copy_n(m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingFrom), count,
                buffer.begin());
    m_pendingFrom += count;
    if (m_pendingFrom == m_pending.size()) {
        m_pending.clear();
        m_pendingFrom = 0;
    }
    return {IoStatus::Done, count};
}

size_t SequencerTransport::RealTimeDropped(uint8_t status) const {
    if (status < kFirstRealTime)
        return 0;
    return m_realTimeDropped[static_cast<size_t>(status - kFirstRealTime)];
}

bool SequencerTransport::Drain() {
    for (;;) {
        const int left = m_calls->DrainOutput();
        if (left >= 0)
            return true;
        if (left != -EAGAIN && left != -EINTR)
            return false;
        if (m_calls->Wait(POLLOUT, 100) < 0)
            return false;
    }
}

namespace {

t_sequencer_open Refused(PortOpenError error, OpenFault kind, const std::string& address,
                         int result) {
    t_sequencer_open opened;
    opened.error = error;
    opened.fault.kind = kind;
    opened.fault.port = address;
    opened.fault.systemError = -result;
    return opened;
}

// A subscription the kernel refused: it opens the raw port underneath, so a raw user of the port
// shows as busy, and is named where the listing joins a raw device to the address.
t_sequencer_open RefusedSubscription(const std::string& address, int result, SequencerCalls& calls,
                                     const std::filesystem::path& root) {
    if (result == -EBUSY) {
        t_sequencer_open busy =
            Refused(PortOpenError::Busy, OpenFault::SequencerBusy, address, result);
        if (const auto held = HolderBehindSequencerPort(address, calls.ListPorts(root), root)) {
            busy.fault.rawName = held->rawName;
            busy.fault.holder = held->holder;
        }
        return busy;
    }
    if (result == -EPERM || result == -EACCES)
        return Refused(PortOpenError::PermissionDenied, OpenFault::SequencerRefused, address,
                       result);
    return Refused(PortOpenError::Other, OpenFault::SequencerNotConnected, address, result);
}

} // namespace

t_sequencer_open OpenSequencerPort(const std::string& address,
                                   std::unique_ptr<SequencerCalls> calls,
                                   const std::filesystem::path& root) {
    if (const int opened = calls->Open("Kestrune"); opened < 0)
        return Refused(opened == -ENOENT ? PortOpenError::NotFound : PortOpenError::Other,
                       OpenFault::SequencerNotOpened, address, opened);
    const int port = calls->CreatePort("Kestrune");
    if (port < 0)
        return Refused(PortOpenError::Other, OpenFault::SequencerPortNotMade, address, port);
    // A smaller pool only makes lost input likelier, which reading reports: not worth refusing.
    const size_t pool = RaiseInputPool(*calls);
    snd_seq_addr_t unit{};
    if (calls->ParseAddress(address, unit) < 0)
        return Refused(PortOpenError::NotFound, OpenFault::NoSequencerPort, address, 0);
    const std::string named = std::to_string(unit.client) + ":" + std::to_string(unit.port);
    if (const int to = calls->ConnectTo(port, unit); to < 0)
        return RefusedSubscription(named, to, *calls, root);
    if (const int from = calls->ConnectFrom(port, unit); from < 0)
        return RefusedSubscription(named, from, *calls, root);
    t_sequencer_open opened;
    opened.port = std::make_unique<SequencerTransport>(std::move(calls), port, unit, pool);
    return opened;
}

size_t RaiseInputPool(SequencerCalls& calls) {
    size_t granted = 0;
    for (size_t asked = kSequencerInputPool; asked > kSequencerDefaultPool; asked /= 2) {
        const int got = calls.SetInputPool(asked);
        if (got > 0)
            granted = std::max(granted, static_cast<size_t>(got));
        if (granted >= asked)
            break;
    }
    return granted;
}

t_sequencer_open OpenSequencerPort(const std::string& address) {
    return OpenSequencerPort(address, MakeAlsaSequencerCalls(), "/");
}

} // namespace device
