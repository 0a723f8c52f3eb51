// The sequencer road to the unit: a client named "Kestrune" with one port, subscribed to and
// from the unit's sequencer port. The kernel shares the sequencer between programs, so this road
// works while a sound server holds the unit's raw port. Each message goes as one direct SysEx
// event and is drained; input comes as events of up to 256 bytes, turned back into bytes by
// alsa-lib's MIDI event coder, real-time events dropped (and counted).
#pragma once

#include "SequencerCalls.h"
#include "device/MidiTransport.h"
#include "device/Transport.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace device {

// The largest input pool the kernel grants a client, in events (the default is 200): a bank
// dump comes faster than a busy desktop may read it.
inline constexpr size_t kSequencerInputPool = 2000;
// The kernel's pool of a client that asks for none.
inline constexpr size_t kSequencerDefaultPool = 200;

class SequencerTransport final : public Transport {
public:
    // Takes over an open client whose port `port` is subscribed to and from the unit's port,
    // with the input pool the kernel granted it (0 when not known).
    SequencerTransport(std::unique_ptr<SequencerCalls> calls, int port, snd_seq_addr_t unit,
                       size_t inputPool = 0);
    SequencerTransport(SequencerTransport&&) noexcept = default;
    SequencerTransport& operator=(SequencerTransport&&) noexcept = default;
    ~SequencerTransport() override = default;

    // One event per call: `bytes` is one whole message. Timeout when the kernel takes no event
    // for that long.
    IoStatus WriteAll(std::span<const uint8_t> bytes, Milliseconds timeout,
                      const std::function<bool()>& stopRequested,
                      Milliseconds look = kCancelLookEvery) override;
    using Transport::WriteAll;
    // InputLost when the input pool overflowed since the last read (the kernel dropped events).
    t_read_result ReadSome(std::span<uint8_t> buffer, Milliseconds timeout) override;
    bool Drain() override;
    size_t RealTimeDropped(uint8_t status) const override;
    // The input pool the kernel granted, in events; 0 when it could not be read back.
    size_t InputPool() const { return m_inputPool; }

private:
    struct CoderDeleter {
        void operator()(snd_midi_event_t* coder) const { snd_midi_event_free(coder); }
    };

    static constexpr uint8_t kFirstRealTime = 0xF8;

    // The bytes of one input event, appended to m_pending; a real-time event is only counted.
    void TakeEvent(const snd_seq_event_t& event);
    IoStatus TakeWaiting(size_t enough);
    t_read_result HandOut(std::span<uint8_t> buffer);

    std::unique_ptr<SequencerCalls> m_calls;
    std::unique_ptr<snd_midi_event_t, CoderDeleter> m_decoder;
    int m_port = 0;
    snd_seq_addr_t m_unit{};
    std::vector<uint8_t> m_pending; // decoded bytes not yet handed out
    size_t m_pendingFrom = 0;
    IoStatus m_deferred = IoStatus::Done;      // a failure met while bytes were still pending
    std::array<size_t, 8> m_realTimeDropped{}; // F8 to FF
    size_t m_inputPool = 0;
};

struct t_sequencer_open {
    std::unique_ptr<SequencerTransport> port; // null when error is not None
    PortOpenError error = PortOpenError::None;
    t_open_fault fault; // what went wrong when error is not None, naming the address
};

// Asks for the largest input pool the kernel grants, halving what is asked while the kernel
// refuses it (its memory for a pool can run short) or keeps a smaller one; the pool it granted,
// or 0 when none could be read back.
size_t RaiseInputPool(SequencerCalls& calls);

// Opens a client, makes its port, raises its input pool and subscribes to and from `address`
// (CLIENT:PORT or a client's name). No call waits: a port another program holds raw is Busy at
// once, its fault naming the raw device and its holder as the kernel's files under `root` tell.
t_sequencer_open OpenSequencerPort(const std::string& address,
                                   std::unique_ptr<SequencerCalls> calls,
                                   const std::filesystem::path& root);
t_sequencer_open OpenSequencerPort(const std::string& address);

} // namespace device
