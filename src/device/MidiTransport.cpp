#include "MidiTransport.h"

#include "UnitDiscovery.h"
#include "UserText.h"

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

t_port_open OpenMidiPort(const std::filesystem::path& node) {
    t_port_open opened;
    const std::string name = node.string();
    const int fd = ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
            opened.error = PortOpenError::NotFound;
            //: %1 is a device node such as /dev/snd/midiC1D0.
            opened.reason =
                FillText(UserText("MidiTransport", "There is no MIDI port at %1."), {name});
            break;
        case EBUSY:
            opened.error = PortOpenError::Busy;
            opened.reason = BusyPortMessage(node);
            break;
        case EACCES:
        case EPERM:
            opened.error = PortOpenError::PermissionDenied;
            //: %1 is a device node such as /dev/snd/midiC1D0; "audio" is the name of a group.
            opened.reason = FillText(UserText("MidiTransport",
                                              "This user may not use the MIDI port %1 (on most "
                                              "systems, members of the group \"audio\" may)."),
                                     {name});
            break;
        case EISDIR:
            opened.error = PortOpenError::NotADevice;
            //: %1 is a path.
            opened.reason =
                FillText(UserText("MidiTransport", "%1 is a folder, not a MIDI port."), {name});
            break;
        default:
            opened.error = PortOpenError::Other;
            //: %1 is a device node such as /dev/snd/midiC1D0, %2 the system's description of the
            //: error.
            opened.reason =
                FillText(UserText("MidiTransport", "The MIDI port %1 could not be opened: %2."),
                         {name, std::strerror(error)});
            break;
        }
        return opened;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
        ::close(fd);
        opened.error = PortOpenError::NotADevice;
        //: %1 is a path.
        opened.reason = FillText(
            UserText("MidiTransport", "%1 is not a device node, so it is no MIDI port."), {name});
        return opened;
    }
    if (::isatty(fd) != 1) {
        EnlargeRawMidiInput(fd);
        opened.port = MidiTransport(fd);
        return opened;
    }
    int error = 0;
    std::optional<RawTerminalMode> raw = RawTerminalMode::Enter(fd, error);
    if (!raw) {
        ::close(fd);
        opened.error = PortOpenError::NotRaw;
        //: %1 is a device node, %2 the system's description of the error.
        opened.reason = FillText(UserText("MidiTransport",
                                          "%1 is a terminal that could not be put into raw mode "
                                          "(%2), so it would change the bytes of a dump: it is "
                                          "no MIDI port."),
                                 {name, std::strerror(error)});
        return opened;
    }
    opened.port = MidiTransport(fd, std::move(*raw));
    return opened;
}

} // namespace device
