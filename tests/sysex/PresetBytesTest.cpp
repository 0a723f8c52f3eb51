// The fixed-position reads and writes on one preset: the header search, the name and the slot.
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/EmptyPreset.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fixtures::Bytes;
using fixtures::MakePreset;

constexpr sysex::DumpHeader kModel3Header = {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77};
constexpr sysex::DumpHeader kModel6Header = {0xF0, 0x00, 0x01, 0x74, 0x06, 0x77};
constexpr size_t kHeaderMessageSize = 12;

Bytes FirstBytes(std::span<const uint8_t> bytes, size_t count) {
    const std::span<const uint8_t> first = bytes.first(count);
    return {first.begin(), first.end()};
}

Bytes WithHeader(Bytes before, size_t zerosAfter = 0) {
    before.insert(before.end(), kModel3Header.begin(), kModel3Header.end());
    before.resize(before.size() + zerosAfter, 0);
    return before;
}

TEST(FindDumpHeader, FirstWholeOccurrenceOnly) {
    struct FindCase {
        const char* name;
        Bytes bytes; // sized exactly, so a read past the end is caught by the sanitizer build
        std::optional<size_t> position;
    };
    const Bytes headerOnly = WithHeader({});
    // clang-format off
    const FindCase cases[] = {
        {"match_at_very_end",      WithHeader({1, 2, 3, 4, 5, 6}),                  6},
        {"match_at_start",         WithHeader({}, 20),                              0},
        {"exactly_six_bytes",      headerOnly,                                      0},
        {"first_of_two",           fixtures::Concat({WithHeader({9}), headerOnly}), 1},
        {"five_bytes_of_it",       FirstBytes(headerOnly, 5),                       std::nullopt},
        {"cut_off_at_the_end",     Bytes{7, 0xF0, 0x00, 0x01, 0x74, 0x03},          std::nullopt},
        {"empty",                  {},                                              std::nullopt},
        {"other_model",            {0xF0, 0x00, 0x01, 0x74, 0x06, 0x77},            std::nullopt},
    };
    // clang-format on
    for (const FindCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sysex::FindDumpHeader(row.bytes, kModel3Header), row.position);
    }
}

TEST(ReadPresetName, ValuesTwoTo32OfTheFirstDataBlock) {
    struct NameCase {
        const char* name;
        sysex::DumpHeader signature;
        Bytes preset;
        std::string expected;
    };
    const Bytes hello = MakePreset({.name = "Hello"});
    const auto cutAt = [&](size_t blockOffset) {
        return FirstBytes(hello, kHeaderMessageSize + blockOffset);
    };
    Bytes afterName = MakePreset({.name = std::string(31, 'x')});
    afterName[kHeaderMessageSize + 107] = 'Y'; // value 33: not part of the name
    Bytes flagged = hello;
    flagged[kHeaderMessageSize + 8] = 'v';  // value 0, the format version
    flagged[kHeaderMessageSize + 11] = 'm'; // value 1, a flag word
    // clang-format off
    const NameCase cases[] = {
        {"plain",                  kModel3Header, hello,                                  "Hello"},
        {"31_characters",          kModel3Header, MakePreset({.name = "Bassman About 2 Explode 1234567"}),
                                                                                          "Bassman About 2 Explode 1234567"},
        {"values_0_1_not_read",    kModel3Header, flagged,                                "Hello"},
        {"value_33_not_read",      kModel3Header, afterName,                              std::string(31, 'x')},
        {"control_bytes_dropped",  kModel3Header, MakePreset({.name = "A\x01" "B"}),      "AB"},
        {"high_bit_ignored",       kModel3Header, MakePreset({.name = "\xC1\xE2"}),       "Ab"},
        {"leading_spaces_kept",    kModel3Header, MakePreset({.name = "  Lead  Hot  "}), "  Lead  Hot"},
        {"all_spaces",             kModel3Header, MakePreset({.name = ""}),               ""},
        {"model6_signature",       kModel6Header, MakePreset({.name = "Six", .modelByte = 6}), "Six"},
        {"model_mismatch",         kModel6Header, hello,                                  ""},
        {"no_data_block",          kModel3Header, MakePreset({.name = "X", .dataBlocks = 0}), ""},
        {"block_ends_in_name",     kModel3Header, cutAt(18),                              "He"},
        {"block_ends_before_name", kModel3Header, cutAt(14),                              ""},
    };
    // clang-format on
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sysex::ReadPresetName(row.signature, row.preset), row.expected);
    }
}

TEST(ReadPresetName, TheSignatureIsTheHeaderMessagesNotTheDataBlocks) {
    // The signature has function 77; the name lies in the first block of function 78.
    const Bytes preset = MakePreset({.name = "Lead", .dataBlocks = 2});
    EXPECT_EQ(sysex::ReadPresetName(kModel3Header, preset), "Lead");
}

TEST(RenumberPreset, SetsTheSlotAndTheHeaderCheckByte) {
    struct SlotCase {
        uint8_t slot;
        Bytes header;
    };
    // clang-format off
    const SlotCase cases[] = {
        {0,   {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x00, 0x00, 0x00, 0x10, 0x61, 0xF7}},
        {5,   {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x00, 0x05, 0x00, 0x10, 0x64, 0xF7}},
        {127, {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x00, 0x7F, 0x00, 0x10, 0x1E, 0xF7}},
    };
    // clang-format on
    const auto empty = sysex::EmptyPreset();
    for (const SlotCase& row : cases) {
        SCOPED_TRACE(int{row.slot});
        Bytes copy(empty.begin(), empty.end());
        sysex::RenumberPreset(copy, row.slot);
        EXPECT_EQ(FirstBytes(copy, kHeaderMessageSize), row.header);
        const std::span<const uint8_t> rest = std::span(copy).subspan(kHeaderMessageSize);
        EXPECT_TRUE(std::ranges::equal(rest, empty.subspan(kHeaderMessageSize)));
    }
}

TEST(RenumberPreset, NeedsElevenBytes) {
    const Bytes ten = {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x7F, 0x00, 0x00, 0x10};
    Bytes shortRange = ten;
    sysex::RenumberPreset(shortRange, 5);
    EXPECT_EQ(shortRange, ten);

    Bytes eleven = ten;
    eleven.push_back(0x00);
    sysex::RenumberPreset(eleven, 5);
    EXPECT_EQ(eleven, (Bytes{0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x00, 0x05, 0x00, 0x10, 0x64}));
}

TEST(CheckByte, XorOfTheBytesBeforeItWithoutTheTopBit) {
    EXPECT_EQ(sysex::CheckByte(Bytes{0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x7F, 0x00, 0x00, 0x10}),
              0x1E);
    EXPECT_EQ(sysex::CheckByte(Bytes{0xF0}), 0x70);
    EXPECT_EQ(sysex::CheckByte(Bytes{}), 0x00);
}

} // namespace
