// What the send and receive sessions ask of a road to the unit: whole messages written and bytes
// read, each wait bounded by a timeout. The raw road (MidiTransport) and the sequencer road
// (SequencerTransport) both offer it, so the sessions run unchanged over either.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace device {

using Milliseconds = std::chrono::milliseconds;

// The sessions' waits unless the user sets them: for the unit's answer to each request (and the
// port taking its bytes), and the quiet that ends a dump. Every face's default and help text is
// these.
inline constexpr Milliseconds kDefaultTimeout{2000};
inline constexpr Milliseconds kDefaultSilence{3000};
// How often a wait looks at the cancel check (every wait: a write's, an answer's, a dump's, a
// cab's, the probe's), and a quiet one at the bytes of a message still flowing.
inline constexpr Milliseconds kCancelLookEvery{100};

enum class IoStatus {
    Done,
    Timeout,   // the port took or gave nothing within the time allowed
    PortGone,  // an error or a hang-up on the port
    Cancelled, // the stop check said yes while the port took no bytes
    InputLost, // the port's input overflowed before it was read: some of the unit's bytes are lost
};

struct t_read_result {
    IoStatus status = IoStatus::Done;
    size_t count = 0; // bytes read; at least 1 when status is Done
};

class Transport {
public:
    virtual ~Transport() = default;

    // Writes every byte of `bytes`. Timeout when no byte is taken for `timeout`; while the port
    // takes no bytes, looks at `stopRequested` (when given) every `look`: Cancelled when it says
    // yes.
    virtual IoStatus WriteAll(std::span<const uint8_t> bytes, Milliseconds timeout,
                              const std::function<bool()>& stopRequested,
                              Milliseconds look = kCancelLookEvery) = 0;
    IoStatus WriteAll(std::span<const uint8_t> bytes, Milliseconds timeout) {
        return WriteAll(bytes, timeout, {});
    }
    // Waits up to the timeout for bytes, then reads what is there, at most buffer.size().
    virtual t_read_result ReadSome(std::span<uint8_t> buffer, Milliseconds timeout) = 0;
    // Waits until the bytes written have left for the unit, where the port can tell; false when
    // the port is gone.
    virtual bool Drain() = 0;
    // Real-time messages of this status byte (F8 the clock, FE active sensing) the road took out
    // of the input before handing its bytes on. The raw road hands every byte on: none.
    virtual size_t RealTimeDropped(uint8_t status) const {
        (void)status;
        return 0;
    }

protected:
    Transport() = default;
    Transport(const Transport&) = default;
    Transport& operator=(const Transport&) = default;
    Transport(Transport&&) = default;
    Transport& operator=(Transport&&) = default;
};

} // namespace device
