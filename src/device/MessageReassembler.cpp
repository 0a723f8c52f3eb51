/*
 * Splits a byte stream into whole SysEx messages with a small state machine: m_inside says a
 * message is open, m_current holds it, and finished ones queue in m_ready with the count of broken
 * messages since the previous finished one. Push takes runs of data bytes in bulk and hands every
 * other byte to Byte, which holds all the rules.
 */
#include "MessageReassembler.h"

#include "sysex/SysexMessages.h"

#include <algorithm>
#include <utility>

namespace device {

namespace {

using sysex::kMessageEnd;
using sysex::kMessageStart;
constexpr uint8_t kFirstRealTime = 0xF8;
constexpr uint8_t kStatusBit = 0x80;

} // namespace

MessageReassembler::MessageReassembler(size_t maxMessage) : m_maxMessage(maxMessage) {}

void MessageReassembler::Push(std::span<const uint8_t> bytes) {
    auto position = bytes.begin();
    while (position != bytes.end()) {
        if (m_inside && *position < kStatusBit) {
            // A run of data bytes inside a message goes in at once, up to the size limit.
            const size_t room = m_maxMessage - 1 - m_current.size();
            const auto limit =
                position +
                static_cast<ptrdiff_t>(std::min(room, static_cast<size_t>(bytes.end() - position)));
            const auto runEnd =
                std::find_if(position, limit, [](uint8_t byte) { return byte >= kStatusBit; });
            if (runEnd != position) {
                m_current.insert(m_current.end(), position, runEnd);
                position = runEnd;
                continue;
            }
        }
        Byte(*position++);
    }
}

std::vector<uint8_t> MessageReassembler::TakeMessage() {
    std::vector<uint8_t> message = std::move(m_ready.front().bytes);
    m_brokenBeforeLast = m_ready.front().brokenBefore;
    m_ready.pop_front();
    return message;
}

void MessageReassembler::Broken() {
    ++m_brokenMessages;
    ++m_brokenSinceLast;
}

void MessageReassembler::Byte(uint8_t byte) {
    if (byte >= kFirstRealTime)
        return;
    if (byte == kMessageStart) {
        // A new F0 inside a message counts the open one broken and starts over.
        if (m_inside)
            Broken();
        m_inside = true;
        ++m_messagesBegun;
        m_current.clear();
        m_current.push_back(byte);
        return;
    }
    if (!m_inside) {
        ++m_strayBytes;
        return;
    }
    if (byte == kMessageEnd) {
        m_current.push_back(byte);
        // The broken count travels with this message, so BrokenBeforeLastTaken matches the message
        // taken.
        m_ready.push_back({std::move(m_current), m_brokenSinceLast});
        m_brokenSinceLast = 0;
        // Reset after the move so the next message starts from a known empty vector.
        m_current = {};
        m_inside = false;
        return;
    }
    if ((byte & kStatusBit) != 0 || m_current.size() + 1 >= m_maxMessage) {
        // Another status byte ends SysEx without its F7; an endless message is no message.
        Broken();
        m_inside = false;
        m_current.clear();
        if ((byte & kStatusBit) != 0)
            ++m_strayBytes;
        return;
    }
    m_current.push_back(byte);
}

} // namespace device
