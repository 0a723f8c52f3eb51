/*
 * Implements SequencerCalls over one ALSA sequencer handle, opened duplex and non-blocking by Open
 * and closed by the destructor. Every other call forwards to that handle and returns ALSA's
 * result, negative on failure. Open must run first, because the other calls use the handle it
 * sets. Wait turns the handle's poll descriptors into a single poll bounded by a timeout, so the
 * caller can wait for input or output room without blocking inside ALSA.
 */
#include "SequencerCalls.h"

#include <cerrno>
#include <vector>

#include <poll.h>

namespace device {

namespace {

// alsa-lib prints its own line for a failed open on standard error; the failure is told once, in
// Kestrune's words, by the caller.
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Copying is deleted because the object owns the handle, and two copies would each close it.
class AlsaSequencerCalls final : public SequencerCalls {
public:
    AlsaSequencerCalls() = default;
    AlsaSequencerCalls(const AlsaSequencerCalls&) = delete;
    AlsaSequencerCalls& operator=(const AlsaSequencerCalls&) = delete;
    ~AlsaSequencerCalls() override {
        if (m_seq != nullptr)
            snd_seq_close(m_seq);
    }

    int Open(const std::string& clientName) override {
        // The handler is set before the open so alsa-lib prints nothing for a failed open. It is
        // process-wide and stays installed afterwards.
        snd_lib_error_set_handler(QuietAlsaError);
        // Non-blocking mode makes Input and OutputDirect return at once instead of waiting; all
        // waiting goes through Wait.
        const int opened = snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
        if (opened < 0) {
            // The handle is reset so the destructor never closes one that was not opened.
            m_seq = nullptr;
            return opened;
        }
        // A failure to set the name is Open's result too, but the handle stays open and is still
        // closed by the destructor.
        return snd_seq_set_client_name(m_seq, clientName.c_str());
    }
    int CreatePort(const std::string& portName) override {
        // The port is readable, writable and subscribable both ways, so ConnectTo and ConnectFrom
        // can link it in either direction.
        return snd_seq_create_simple_port(m_seq, portName.c_str(),
                                          SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                              SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC |
                                              SND_SEQ_PORT_TYPE_APPLICATION);
    }
    int SetInputPool(size_t events) override {
        return snd_seq_set_client_pool_input(m_seq, events);
    }
    int ParseAddress(const std::string& text, snd_seq_addr_t& address) override {
        return snd_seq_parse_address(m_seq, &address, text.c_str());
    }
    int ConnectTo(int port, const snd_seq_addr_t& address) override {
        return snd_seq_connect_to(m_seq, port, address.client, address.port);
    }
    int ConnectFrom(int port, const snd_seq_addr_t& address) override {
        return snd_seq_connect_from(m_seq, port, address.client, address.port);
    }
    int OutputDirect(snd_seq_event_t& event) override {
        return snd_seq_event_output_direct(m_seq, &event);
    }
    int DrainOutput() override { return snd_seq_drain_output(m_seq); }
    int Input(snd_seq_event_t*& event) override { return snd_seq_event_input(m_seq, &event); }
    int Wait(short events, int timeoutMs) override {
        const int count = snd_seq_poll_descriptors_count(m_seq, events);
        // No descriptor for the requested events is reported with the same negative-errno
        // convention as ALSA's own failures.
        if (count <= 0)
            return -EINVAL;
        std::vector<pollfd> fds(static_cast<size_t>(count));
        const int filled =
            snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned int>(count), events);
        for (;;) {
            const int ready = ::poll(fds.data(), static_cast<nfds_t>(filled), timeoutMs);
            // An interrupted poll is retried with the full timeout again.
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return -errno;
            // The results are 0 when nothing was ready within the timeout, 1 when something was
            // ready, and a negative errno on failure.
            if (ready == 0)
                return 0;
            // An error or hangup on any descriptor wins over readiness on another, so a vanished
            // port is reported as -EPIPE.
            for (const pollfd& fd : fds)
                if ((fd.revents & (POLLERR | POLLNVAL | POLLHUP)) != 0)
                    return -EPIPE;
            return 1;
        }
    }

private:
    snd_seq_t* m_seq = nullptr;
};

} // namespace

std::unique_ptr<SequencerCalls> MakeAlsaSequencerCalls() {
    return std::make_unique<AlsaSequencerCalls>();
}

} // namespace device
