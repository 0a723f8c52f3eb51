// Turns the unit's output, as it arrives in pieces, into whole SysEx messages.
//
// One-byte real-time messages (F8..FF) are dropped wherever they stand, even inside a SysEx
// message, as MIDI allows them there. Bytes outside a message (running status, note data) are
// dropped and counted. A message that another status byte (F0..F6, 80..EF) interrupts, or that
// grows past the size limit, is dropped whole and counted: it can never be sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace device {

class MessageReassembler {
public:
    // Far above the largest message of any dump the unit sends (a preset's data block is 202
    // bytes, a cab's data message 170), so that a missing F7 cannot make the buffer grow without
    // end.
    static constexpr size_t kDefaultMaxMessage = 64 * 1024;

    explicit MessageReassembler(size_t maxMessage = kDefaultMaxMessage);

    // Takes the next bytes of the stream; complete messages queue up for TakeMessage.
    void Push(std::span<const uint8_t> bytes);

    bool HasMessage() const { return !m_ready.empty(); }
    // The oldest complete message, F0 through F7; call only when HasMessage.
    std::vector<uint8_t> TakeMessage();
    // Messages dropped as broken between the one TakeMessage gave last and the one before it.
    size_t BrokenBeforeLastTaken() const { return m_brokenBeforeLast; }

    // A message has begun and not ended yet.
    bool InsideMessage() const { return m_inside; }
    // The bytes of the message begun so far, F0 first; empty outside a message.
    std::span<const uint8_t> CurrentMessage() const {
        return m_inside ? std::span<const uint8_t>(m_current) : std::span<const uint8_t>();
    }
    // Messages begun (each F0) since the start: with CurrentMessage's size, tells whether bytes
    // came into an unfinished message since the caller last looked.
    size_t MessagesBegun() const { return m_messagesBegun; }
    // Bytes dropped outside any message (real-time bytes are not counted).
    size_t StrayBytes() const { return m_strayBytes; }
    // Messages dropped because they were interrupted or too long.
    size_t BrokenMessages() const { return m_brokenMessages; }

private:
    void Byte(uint8_t byte);
    void Broken();

    size_t m_maxMessage;
    std::vector<uint8_t> m_current;
    struct Ready {
        std::vector<uint8_t> bytes;
        size_t brokenBefore = 0;
    };
    std::deque<Ready> m_ready;
    bool m_inside = false;
    size_t m_brokenSinceLast = 0;
    size_t m_brokenBeforeLast = 0;
    size_t m_strayBytes = 0;
    size_t m_brokenMessages = 0;
    size_t m_messagesBegun = 0;
};

} // namespace device
