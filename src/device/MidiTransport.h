// One open MIDI port: a raw MIDI device node (or, in tests, a pseudo-terminal) read and written
// through one non-blocking file descriptor. Every wait is bounded by a timeout; a read or write
// error, or a hang-up, means the port is gone (the unit was unplugged or switched off).
#pragma once

#include "PortFault.h"
#include "RawTerminalMode.h"
#include "Transport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace device {

class MidiTransport final : public Transport {
public:
    MidiTransport() = default;
    // Takes over a descriptor opened non-blocking for reading and writing.
    explicit MidiTransport(int fd) : m_fd(fd) {}
    // A terminal in raw mode for as long as the transport holds it; its own mode comes back first
    // when the transport closes.
    MidiTransport(int fd, RawTerminalMode terminal) : m_fd(fd), m_terminal(std::move(terminal)) {}
    MidiTransport(MidiTransport&& other) noexcept;
    MidiTransport& operator=(MidiTransport&& other) noexcept;
    MidiTransport(const MidiTransport&) = delete;
    MidiTransport& operator=(const MidiTransport&) = delete;
    ~MidiTransport() override;

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }

    // Writes every byte, waiting while the port's buffer is full (the port takes bytes at the
    // pace of its wire). Timeout when no byte is taken for that long.
    IoStatus WriteAll(std::span<const uint8_t> bytes, Milliseconds timeout) {
        return Transport::WriteAll(bytes, timeout);
    }
    // The same, looking at `stopRequested` (when given) every `look` while the port takes no
    // bytes: Cancelled when it says yes.
    IoStatus WriteAll(std::span<const uint8_t> bytes, Milliseconds timeout,
                      const std::function<bool()>& stopRequested,
                      Milliseconds look = kCancelLookEvery) override;
    // Waits up to the timeout for bytes, then reads what is there, at most buffer.size().
    t_read_result ReadSome(std::span<uint8_t> buffer, Milliseconds timeout) override;
    // Waits until the bytes written have left for the wire, where the port can tell (a terminal
    // or a raw MIDI node); returns false when the port is gone.
    bool Drain() override;

private:
    void Close();

    int m_fd = -1;
    std::optional<RawTerminalMode> m_terminal;
};

enum class PortOpenError {
    None,
    NotFound,         // no such node
    Busy,             // another program holds the port
    PermissionDenied, // the node is not readable and writable by this user
    NotADevice,       // a regular file, folder or anything but a character device
    NotRaw,           // a terminal that cannot be put into raw mode: it would change the bytes
    Other,            // any other failure of open
};

struct t_port_open {
    MidiTransport port;
    PortOpenError error = PortOpenError::None;
    t_open_fault fault; // what went wrong when error is not None, naming the node
};

// Opens the node non-blocking for reading and writing: a port that another program holds gives
// Busy at once instead of waiting for it to be let go. A terminal is put into raw mode for as long
// as the port is open (or refused as NotRaw), so that every byte passes unchanged.
t_port_open OpenMidiPort(const std::filesystem::path& node);

} // namespace device
