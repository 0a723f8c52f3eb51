/*
 * Feeds CheckMessages byte runs and the counts its summary must report, as a table of named cases
 * built mostly by changing one thing in the 34-message empty preset.
 */
#include "sysex/MessageCheck.h"
#include "support/Fixtures.h"
#include "sysex/EmptyPreset.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixtures::Bytes;

// 12 + 202 × 3 + 200 = 818: block 3 starts after the header and three whole blocks, and offset 200
// of a 202-byte block is its check byte, just before its F7.
constexpr size_t kBlock3CheckByte = 12 + 202 * 3 + 200;

// Copies the preset into a fresh vector before the change, so each case starts from the same
// bytes.
Bytes EmptyPresetWith(const std::function<void(Bytes&)>& change) {
    const auto preset = sysex::EmptyPreset();
    Bytes bytes(preset.begin(), preset.end());
    change(bytes);
    return bytes;
}

TEST(CheckMessages, CountsMessagesAndWrongCheckBytes) {
    struct CheckCase {
        const char* name;
        Bytes bytes;
        size_t messages;
        size_t wrong;
    };
    // clang-format off
    const CheckCase cases[] = {
        {"empty",                 {},                                                       0,  0},
        {"no_F0_at_all",          {'t', 'e', 'x', 't'},                                     0,  0},
        {"empty_preset",          EmptyPresetWith([](Bytes&) {}),                           34, 0},
        {"check_byte_changed",    EmptyPresetWith([](Bytes& b) { b[kBlock3CheckByte] ^= 1; }), 34, 1},
        {"payload_byte_changed",  EmptyPresetWith([](Bytes& b) { b[20] ^= 1; }),            34, 1},
        {"cut_before_last_F7",    EmptyPresetWith([](Bytes& b) { b.pop_back(); }),          34, 1},
        {"header_F7_lost",        EmptyPresetWith([](Bytes& b) { b.erase(b.begin() + 11); }), 34, 1},
        {"bytes_between_skipped", EmptyPresetWith([](Bytes& b) { b.insert(b.begin() + 12, {1, 2}); }), 34, 0},
        {"no_check_byte",         {0xF0, 0xF7},                                             1,  1},
        {"one_byte_message",      {0xF0, 0x70, 0xF7},                                       1,  0},
    };
    // clang-format on
    for (const CheckCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A message that loses its F7 (the last one cut, or the header's erased) is still counted,
        // but as wrong; stray bytes between messages are skipped without counting; {F0 70 F7} is
        // right because 0x70 is F0 with its top bit cleared.
        const sysex::t_check_summary summary = sysex::CheckMessages(row.bytes);
        EXPECT_EQ(summary.messageCount, row.messages);
        EXPECT_EQ(summary.wrongCount, row.wrong);
    }
}

} // namespace
