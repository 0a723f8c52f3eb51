#include "SequencerCalls.h"

#include "MidiPortList.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>

namespace device {

namespace {

// One read takes all the kernel holds for the client: its input pool, at most 2000 cells of 28
// bytes.
constexpr size_t kInputBufferBytes = 64 * 1024;
// How often the reader looks whether it is to stop while nothing comes.
constexpr int kReaderLookMs = 50;
// What the reader keeps unread at most: far above a bank (an XL bank is about 1.7 MB), yet a
// flood of the unit's output cannot grow it without end. Past it, input counts as lost.
constexpr size_t kMostUnreadBytes = size_t{16} << 20;

struct PoolFreer {
    void operator()(snd_seq_client_pool_t* pool) const { snd_seq_client_pool_free(pool); }
};

// alsa-lib prints its own line for a failed open on standard error; the failure is told once, in
// Kestrune's words, by the caller.
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// An input event taken from the kernel, with its own copy of a SysEx chunk's bytes; or the
// failure of a read.
struct t_taken {
    snd_seq_event_t event{};
    std::vector<uint8_t> data;
    int error = 0;
};

// The calls made to libasound. Input is read on a thread of its own, as soon as it comes: the
// kernel's input pool holds only some fifty kilobytes of a dump (each 256-byte event takes eleven
// of its 2000 cells), and a session that shares its thread with other work (a progress line on a
// slow terminal, a busy machine) would let it overflow. alsa-lib keeps input and output apart,
// so the reader's snd_seq_event_input runs beside the session's output calls.
class AlsaSequencerCalls final : public SequencerCalls {
public:
    AlsaSequencerCalls() = default;
    AlsaSequencerCalls(const AlsaSequencerCalls&) = delete;
    AlsaSequencerCalls& operator=(const AlsaSequencerCalls&) = delete;
    ~AlsaSequencerCalls() override {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        if (m_seq != nullptr)
            snd_seq_close(m_seq);
    }

    int Open(const std::string& clientName) override {
        snd_lib_error_set_handler(QuietAlsaError);
        const int opened = snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
        if (opened < 0) {
            m_seq = nullptr;
            return opened;
        }
        if (const int sized = snd_seq_set_input_buffer_size(m_seq, kInputBufferBytes); sized < 0)
            return sized;
        if (const int named = snd_seq_set_client_name(m_seq, clientName.c_str()); named < 0)
            return named;
        m_reader = std::thread([this] { ReadAll(); });
        return 0;
    }
    int CreatePort(const std::string& portName) override {
        return snd_seq_create_simple_port(m_seq, portName.c_str(),
                                          SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                              SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC |
                                              SND_SEQ_PORT_TYPE_APPLICATION);
    }
    // The kernel keeps its pool as it was for a size past its limit, without an error: what it
    // granted is read back.
    int SetInputPool(size_t events) override {
        if (const int set = snd_seq_set_client_pool_input(m_seq, events); set < 0)
            return set;
        snd_seq_client_pool_t* raw = nullptr;
        if (const int made = snd_seq_client_pool_malloc(&raw); made < 0)
            return made;
        const std::unique_ptr<snd_seq_client_pool_t, PoolFreer> pool(raw);
        if (const int got = snd_seq_get_client_pool(m_seq, pool.get()); got < 0)
            return got;
        return static_cast<int>(snd_seq_client_pool_get_input_pool(pool.get()));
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

    // What the reader took, in order; the event handed out stays valid until the next call.
    int Input(snd_seq_event_t*& event) override {
        const std::lock_guard lock(m_mutex);
        if (m_taken.empty())
            return -EAGAIN;
        m_current = std::move(m_taken.front());
        m_taken.pop_front();
        m_unreadBytes -= m_current.data.size();
        if (m_current.error != 0)
            return m_current.error;
        if (snd_seq_ev_is_variable(&m_current.event))
            m_current.event.data.ext.ptr = m_current.data.data();
        event = &m_current.event;
        return 0;
    }

    int Wait(short events, int timeoutMs) override {
        if ((events & POLLIN) != 0) {
            std::unique_lock lock(m_mutex);
            const bool arrived = m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                    [this] { return !m_taken.empty(); });
            return arrived ? 1 : 0;
        }
        return Poll(events, timeoutMs);
    }

    std::vector<t_midi_port> ListPorts(const std::filesystem::path& root) override {
        return ListMidiPortsUnder(root).ports;
    }

private:
    int Poll(short events, int timeoutMs) const {
        const int count = snd_seq_poll_descriptors_count(m_seq, events);
        if (count <= 0)
            return -EINVAL;
        std::vector<pollfd> fds(static_cast<size_t>(count));
        const int filled =
            snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned int>(count), events);
        for (;;) {
            const int ready = ::poll(fds.data(), static_cast<nfds_t>(filled), timeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return -errno;
            if (ready == 0)
                return 0;
            for (const pollfd& fd : fds)
                if ((fd.revents & (POLLERR | POLLNVAL | POLLHUP)) != 0)
                    return -EPIPE;
            return 1;
        }
    }

    // The reader's thread: every event as it comes, until the client closes or fails.
    void ReadAll() {
        while (!m_stop) {
            const int ready = Poll(POLLIN, kReaderLookMs);
            if (ready == 0)
                continue;
            if (ready < 0) {
                Keep({t_taken{{}, {}, ready}});
                return;
            }
            if (!TakeWaiting())
                return;
        }
    }

    // Copies out every event alsa-lib and the kernel hold now, handing them over at once; false
    // once reading has failed for good (an overflow is told and reading goes on). Once alsa-lib's
    // buffer is empty the reader polls again rather than reading: a read that finds nothing is
    // one more system call for every reply, and the kernel's next read tells an overflow.
    bool TakeWaiting() {
        std::vector<t_taken> batch;
        bool going = true;
        for (;;) {
            snd_seq_event_t* event = nullptr;
            const int got = snd_seq_event_input(m_seq, &event);
            if (got == -EAGAIN || got == -EINTR || (got >= 0 && event == nullptr))
                break;
            if (got < 0) {
                batch.push_back(t_taken{{}, {}, got});
                going = got == -ENOSPC;
                if (!going)
                    break;
                continue;
            }
            t_taken taken;
            taken.event = *event;
            if (snd_seq_ev_is_variable(event)) {
                const auto* bytes = static_cast<const uint8_t*>(event->data.ext.ptr);
                taken.data.assign(bytes, bytes + event->data.ext.len);
            }
            batch.push_back(std::move(taken));
            if (snd_seq_event_input_pending(m_seq, 0) == 0)
                break;
        }
        Keep(std::move(batch));
        return going;
    }

    void Keep(std::vector<t_taken> batch) {
        if (batch.empty())
            return;
        {
            const std::lock_guard lock(m_mutex);
            for (t_taken& taken : batch)
                KeepOne(std::move(taken));
        }
        m_arrived.notify_one();
    }

    void KeepOne(t_taken taken) {
        if (taken.error == 0 && m_unreadBytes + taken.data.size() > kMostUnreadBytes) {
            if (m_taken.empty() || m_taken.back().error != -ENOSPC)
                m_taken.push_back(t_taken{{}, {}, -ENOSPC});
            return;
        }
        m_unreadBytes += taken.data.size();
        m_taken.push_back(std::move(taken));
    }

    snd_seq_t* m_seq = nullptr;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<t_taken> m_taken; // guarded by m_mutex
    size_t m_unreadBytes = 0;    // guarded by m_mutex
    t_taken m_current;
};

} // namespace

std::unique_ptr<SequencerCalls> MakeAlsaSequencerCalls() {
    return std::make_unique<AlsaSequencerCalls>();
}

} // namespace device
