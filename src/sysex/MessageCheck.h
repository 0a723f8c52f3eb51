// Verifies the check byte of every SysEx message in a byte range, for tools that report on a
// file's soundness. Bytes between messages are skipped here, unlike in a dump (SysexMessages.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sysex {

struct t_check_summary {
    size_t messageCount = 0;
    size_t wrongCount = 0; // messages whose check byte breaks the XOR rule, or that are cut short
};

// A message runs from an F0 to the next F7. Its check byte, the byte before the F7, must equal
// CheckByte of all bytes before it. A message without a check byte (F0 F7), one that a new F0
// interrupts, and one that the range ends inside count as wrong. Bytes outside messages are
// skipped.
t_check_summary CheckMessages(std::span<const uint8_t> bytes);

} // namespace sysex
