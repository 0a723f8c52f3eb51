// A terminal used as a MIDI port (a serial line, or the pseudo-terminal of a test) is a raw byte
// stream only in raw mode: in its default mode the line discipline turns 0A into 0D 0A on the way
// out, 0D into 0A on the way in, and holds input back until a line ends. This puts a terminal into
// raw mode and gives it back its own mode when it ends.
#pragma once

#include <optional>
#include <string>

#include <termios.h>

namespace device {

class RawTerminalMode {
public:
    // Raw mode on the terminal fd for as long as the result lives; errno on failure.
    static std::optional<RawTerminalMode> Enter(int fd, int& error);

    RawTerminalMode(RawTerminalMode&& other) noexcept;
    RawTerminalMode& operator=(RawTerminalMode&& other) noexcept;
    RawTerminalMode(const RawTerminalMode&) = delete;
    RawTerminalMode& operator=(const RawTerminalMode&) = delete;
    // Gives the terminal its own mode again; the descriptor must still be open.
    ~RawTerminalMode();

private:
    RawTerminalMode(int fd, const termios& own) : m_fd(fd), m_own(own) {}
    void Restore();

    int m_fd = -1;
    termios m_own{};
};

} // namespace device
