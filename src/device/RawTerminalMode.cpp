#include "RawTerminalMode.h"

#include <cerrno>
#include <utility>

namespace device {

std::optional<RawTerminalMode> RawTerminalMode::Enter(int fd, int& error) {
    termios own{};
    if (::tcgetattr(fd, &own) != 0) {
        error = errno;
        return std::nullopt;
    }
    termios raw = own;
    ::cfmakeraw(&raw);
    // Reads never wait in the line discipline: the transport's own poll does the waiting.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
        error = errno;
        return std::nullopt;
    }
    // tcsetattr succeeds when any one change took: a terminal that kept its cooked mode is no port.
    termios now{};
    const bool looked = ::tcgetattr(fd, &now) == 0;
    error = looked ? EINVAL : errno;
    if (!looked || (now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) != 0 ||
        (now.c_oflag & OPOST) != 0 || (now.c_iflag & (ICRNL | INLCR | IGNCR | IXON)) != 0) {
        ::tcsetattr(fd, TCSANOW, &own);
        return std::nullopt;
    }
    error = 0;
    return RawTerminalMode(fd, own);
}

RawTerminalMode::RawTerminalMode(RawTerminalMode&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_own(other.m_own) {}

RawTerminalMode& RawTerminalMode::operator=(RawTerminalMode&& other) noexcept {
    if (this != &other) {
        Restore();
        m_fd = std::exchange(other.m_fd, -1);
        m_own = other.m_own;
    }
    return *this;
}

RawTerminalMode::~RawTerminalMode() {
    Restore();
}

void RawTerminalMode::Restore() {
    if (m_fd >= 0)
        ::tcsetattr(m_fd, TCSANOW, &m_own);
    m_fd = -1;
}

} // namespace device
