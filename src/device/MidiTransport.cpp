#include "MidiTransport.h"

#include "UnitDiscovery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sound/asound.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace device {

namespace {

enum class Readiness { Ready, Timeout, Gone };

int PollTimeout(Milliseconds timeout) {
    if (timeout.count() < 0)
        return 0;
    return timeout.count() > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(timeout.count());
}

// Waits for the descriptor to become readable or writable. A hang-up or an error condition
// ends the wait as Gone, even when some bytes might still be readable: a unit that is gone can
// confirm nothing more.
Readiness Wait(int fd, short events, Milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pollfd entry{fd, events, 0};
        // Rounded up, so that a wait never ends before its deadline; a deadline passed looks once.
        const auto now = Clock::now();
        const int wait =
            now >= deadline ? 0 : PollTimeout(std::chrono::ceil<Milliseconds>(deadline - now));
        const int ready = ::poll(&entry, 1, wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Readiness::Gone;
        }
        if (ready == 0) {
            if (Clock::now() < deadline)
                continue;
            return Readiness::Timeout;
        }
        if ((entry.revents & events) != 0 && (entry.revents & (POLLERR | POLLNVAL)) == 0)
            return Readiness::Ready;
        return Readiness::Gone;
    }
}

// A unit dumps a bank as fast as its wire goes, and the kernel drops whatever its raw MIDI input
// buffer (4 KiB by default) cannot hold while this process is not reading: the buffer is made
// large enough for a whole bank where the node lets it. A node that is no raw MIDI device
// refuses the request and is read as it is.
void EnlargeRawMidiInput(int fd) {
    for (const size_t size : {size_t{1} << 20, size_t{64} << 10}) {
        snd_rawmidi_params params{};
        params.stream = SNDRV_RAWMIDI_STREAM_INPUT;
        params.buffer_size = size;
        params.avail_min = 1;
        if (::ioctl(fd, SNDRV_RAWMIDI_IOCTL_PARAMS, &params) == 0)
            return;
    }
}

bool IsGoneErrno(int error) {
    return error != EAGAIN && error != EWOULDBLOCK && error != EINTR;
}

} // namespace

MidiTransport::MidiTransport(MidiTransport&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_terminal(std::exchange(other.m_terminal, std::nullopt)) {}

MidiTransport& MidiTransport::operator=(MidiTransport&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_terminal = std::exchange(other.m_terminal, std::nullopt);
    }
    return *this;
}

MidiTransport::~MidiTransport() {
    Close();
}

// The terminal's own mode is given back while the descriptor is still open.
void MidiTransport::Close() {
    m_terminal.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

IoStatus MidiTransport::WriteAll(std::span<const uint8_t> bytes, Milliseconds timeout,
                                 const std::function<bool()>& stopRequested, Milliseconds look) {
    using Clock = std::chrono::steady_clock;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<size_t>(written));
            continue;
        }
        if (written < 0 && IsGoneErrno(errno)) {
            return IoStatus::PortGone;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // The timeout runs from the last byte taken; the stop check is looked at between slices.
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            const Milliseconds left =
                std::max(Milliseconds(0), std::chrono::ceil<Milliseconds>(deadline - Clock::now()));
            const Readiness ready =
                Wait(m_fd, POLLOUT, stopRequested ? std::min(left, look) : left);
            if (ready == Readiness::Ready)
                break;
            if (ready == Readiness::Gone)
                return IoStatus::PortGone;
            if (Clock::now() >= deadline)
                return IoStatus::Timeout;
            if (stopRequested && stopRequested())
                return IoStatus::Cancelled;
        }
    }
    return IoStatus::Done;
}

t_read_result MidiTransport::ReadSome(std::span<uint8_t> buffer, Milliseconds timeout) {
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
        if (got > 0)
            return {IoStatus::Done, static_cast<size_t>(got)};
        if (got == 0) {
            // End of file: the other side has hung up.
            return {IoStatus::PortGone, 0};
        }
        if (errno == EINTR)
            continue;
        if (IsGoneErrno(errno)) {
            return {IoStatus::PortGone, 0};
        }
        switch (Wait(m_fd, POLLIN, timeout)) {
        case Readiness::Ready:
            timeout = Milliseconds(0);
            break;
        case Readiness::Timeout:
            return {IoStatus::Timeout, 0};
        case Readiness::Gone:
            return {IoStatus::PortGone, 0};
        }
    }
}

bool MidiTransport::Drain() {
    int result = 0;
    if (::isatty(m_fd) == 1) {
        result = ::tcdrain(m_fd);
    } else {
        int stream = SNDRV_RAWMIDI_STREAM_OUTPUT;
        result = ::ioctl(m_fd, SNDRV_RAWMIDI_IOCTL_DRAIN, &stream);
        // A node that is no raw MIDI device cannot drain; what was written has been taken.
        if (result < 0 && (errno == ENOTTY || errno == EINVAL))
            result = 0;
    }
    if (result < 0 && errno != EINTR) {
        return false;
    }
    return true;
}

namespace {

t_port_open Failed(PortOpenError error, OpenFault kind, const std::string& node, int systemError) {
    t_port_open opened;
    opened.error = error;
    opened.fault.kind = kind;
    opened.fault.port = node;
    opened.fault.systemError = systemError;
    return opened;
}

t_port_open OpenFailed(const std::filesystem::path& node, int error) {
    const std::string name = node.string();
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return Failed(PortOpenError::NotFound, OpenFault::NoNode, name, error);
    case EBUSY: {
        t_port_open opened;
        opened.error = PortOpenError::Busy;
        opened.fault = BusyNodeFault(node);
        return opened;
    }
    case EACCES:
    case EPERM:
        return Failed(PortOpenError::PermissionDenied, OpenFault::NodeNotPermitted, name, error);
    case EISDIR:
        return Failed(PortOpenError::NotADevice, OpenFault::NodeIsFolder, name, error);
    default:
        return Failed(PortOpenError::Other, OpenFault::NodeNotOpened, name, error);
    }
}

} // namespace

t_port_open OpenMidiPort(const std::filesystem::path& node) {
    const std::string name = node.string();
    const int fd = ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return OpenFailed(node, errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
        ::close(fd);
        return Failed(PortOpenError::NotADevice, OpenFault::NotADeviceNode, name, 0);
    }
    t_port_open opened;
    if (::isatty(fd) != 1) {
        EnlargeRawMidiInput(fd);
        opened.port = MidiTransport(fd);
        return opened;
    }
    int error = 0;
    std::optional<RawTerminalMode> raw = RawTerminalMode::Enter(fd, error);
    if (!raw) {
        ::close(fd);
        return Failed(PortOpenError::NotRaw, OpenFault::TerminalNotRaw, name, error);
    }
    opened.port = MidiTransport(fd, std::move(*raw));
    return opened;
}

} // namespace device
