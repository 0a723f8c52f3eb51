/*
 * Tests how a byte range is split into SysEx messages, each running from an F0 to the next F7.
 * SplitMessages walks the whole range and stops at the first stray byte or unterminated message.
 * NextMessage takes one step from a given position and reports where the walk goes on.
 * HasRightCheckByte checks the 7-bit XOR byte just before a message's F7. The messages returned
 * are spans into the caller's bytes.
 */
#include "sysex/SysexMessages.h"
#include "support/Fixtures.h"
#include "sysex/EmptyPreset.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using sysex::MessageSplitError;

// For BytesOutsideMessage, errorOffset is the first byte that lies outside any message; for
// Unterminated, it is the F0 that never reached its F7. Only messages completed before the error
// are listed, so byte_between keeps 1 and new_F0_interrupts keeps 0.
TEST(SplitMessages, GivesEveryMessageOrWhereTheDumpIsWrong) {
    struct SplitCase {
        const char* name;
        Bytes bytes;
        size_t messages;
        MessageSplitError error;
        size_t errorOffset;
    };
    // clang-format off
    const SplitCase cases[] = {
        {"empty",                {},                                       0, MessageSplitError::None,                0},
        {"one_message",          {0xF0, 0x01, 0xF7},                       1, MessageSplitError::None,                0},
        {"bare_F0_F7",           {0xF0, 0xF7},                             1, MessageSplitError::None,                0},
        {"two_back_to_back",     {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0xF7}, 2, MessageSplitError::None,              0},
        {"byte_before_first",    {0x00, 0xF0, 0x01, 0xF7},                 0, MessageSplitError::BytesOutsideMessage, 0},
        {"byte_between",         {0xF0, 0x01, 0xF7, 0x42, 0xF0, 0xF7},     1, MessageSplitError::BytesOutsideMessage, 3},
        {"F7_alone_after",       {0xF0, 0x01, 0xF7, 0xF7},                 1, MessageSplitError::BytesOutsideMessage, 3},
        {"range_ends_inside",    {0xF0, 0x01, 0xF7, 0xF0, 0x02},           1, MessageSplitError::Unterminated,        3},
        {"new_F0_interrupts",    {0xF0, 0x01, 0xF0, 0x02, 0xF7},           0, MessageSplitError::Unterminated,        0},
        {"F0_alone_at_end",      {0xF0, 0x01, 0xF7, 0xF0},                 1, MessageSplitError::Unterminated,        3},
    };
    // clang-format on
    for (const SplitCase& row : cases) {
        SCOPED_TRACE(row.name);
        const sysex::t_message_split split = sysex::SplitMessages(row.bytes);
        EXPECT_EQ(split.messages.size(), row.messages);
        EXPECT_EQ(split.error, row.error);
        EXPECT_EQ(split.errorOffset, row.errorOffset);
    }
}

// The empty preset must split into 34 messages, a 12-byte header, 32 data blocks and an 11-byte
// footer, lying back to back.
TEST(SplitMessages, MessagesTileAPresetAndPointIntoIt) {
    const auto preset = sysex::EmptyPreset();
    const sysex::t_message_split split = sysex::SplitMessages(preset);
    ASSERT_EQ(split.error, MessageSplitError::None);
    ASSERT_EQ(split.messages.size(), 34u);
    EXPECT_EQ(split.messages.front().size(), 12u);
    EXPECT_EQ(split.messages.back().size(), 11u);
    const uint8_t* next = preset.data();
    // Each span must start where the previous one ended, which holds only if the spans point into
    // the preset's own bytes with nothing skipped between them.
    for (const auto message : split.messages) {
        EXPECT_EQ(message.data(), next);
        EXPECT_EQ(message.front(), 0xF0);
        EXPECT_EQ(message.back(), 0xF7);
        next += message.size();
    }
    // The walk must end exactly one past the last byte, so the messages cover the whole preset.
    EXPECT_EQ(next, preset.data() + preset.size());
}

// end is where the next step should start: after the message on success, at the stray byte itself
// for BytesOutsideMessage, and for Unterminated at the F0 that interrupts (3 in F0_interrupts) or
// at the end of the range (4 in F0_at_the_end).
TEST(NextMessage, TakesOneMessageAndSaysWhereTheWalkGoesOn) {
    struct StepCase {
        const char* name;
        Bytes bytes;
        size_t position;
        size_t messageSize;
        MessageSplitError error;
        size_t end;
    };
    // clang-format off
    const StepCase cases[] = {
        {"first_of_two",       {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}, 0, 3, MessageSplitError::None,                3},
        {"second_of_two",      {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}, 3, 3, MessageSplitError::None,                6},
        {"stray_byte",         {0xF0, 0x01, 0xF7, 0x42},             3, 0, MessageSplitError::BytesOutsideMessage, 3},
        {"F7_alone",           {0xF7, 0xF0, 0xF7},                   0, 0, MessageSplitError::BytesOutsideMessage, 0},
        {"F0_interrupts",      {0xF0, 0x01, 0x02, 0xF0, 0x03, 0xF7}, 0, 0, MessageSplitError::Unterminated,        3},
        {"F0_before_no_F7",    {0xF0, 0x01, 0xF0, 0x02},             0, 0, MessageSplitError::Unterminated,        2},
        {"range_ends_inside",  {0xF0, 0x01, 0x02},                   0, 0, MessageSplitError::Unterminated,        3},
        {"F0_at_the_end",      {0xF0, 0x01, 0xF7, 0xF0},             3, 0, MessageSplitError::Unterminated,        4},
    };
    // clang-format on
    for (const StepCase& row : cases) {
        SCOPED_TRACE(row.name);
        const sysex::t_next_message next = sysex::NextMessage(row.bytes, row.position);
        EXPECT_EQ(next.message.size(), row.messageSize);
        EXPECT_EQ(next.error, row.error);
        EXPECT_EQ(next.end, row.end);
        // A failed step returns an empty message, so its data pointer is checked only on success.
        if (row.messageSize != 0) {
            EXPECT_EQ(next.message.data(), row.bytes.data() + row.position);
        }
    }
}

// The check byte sits just before the F7 and must equal the XOR of every byte before it with the
// top bit cleared: for the empty preset header that XOR is 0x9E, so 0x1E is right and 0x9E is
// wrong.
TEST(HasRightCheckByte, HoldsTheXorOfTheBytesBeforeItInSevenBits) {
    struct CheckCase {
        const char* name;
        Bytes message;
        bool right;
    };
    // clang-format off
    const CheckCase cases[] = {
        {"empty_preset_header", {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x7F, 0x00, 0x00, 0x10, 0x1E, 0xF7}, true},
        {"one_bit_off",         {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x7F, 0x00, 0x00, 0x10, 0x1F, 0xF7}, false},
        {"eighth_bit_kept",     {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x7F, 0x00, 0x00, 0x10, 0x9E, 0xF7}, false},
        {"no_F7",               {0xF0, 0x00, 0x70},                                                         false},
        {"F0_F7_has_none",      {0xF0, 0xF7},                                                               false},
        {"F0_check_F7",         {0xF0, 0x70, 0xF7},                                                         true},
    };
    // clang-format on
    for (const CheckCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A message of only F0 and F7 has no check byte and fails, while F0 0x70 F7 passes because
        // 0xF0 with its top bit cleared is 0x70.
        EXPECT_EQ(sysex::HasRightCheckByte(row.message), row.right);
    }
}

} // namespace
