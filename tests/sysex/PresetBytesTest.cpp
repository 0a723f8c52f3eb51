// The fixed-position reads and writes on one preset: the header search, the name and the slot.
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/EmptyPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

using fixtures::Bytes;
using fixtures::MakePreset;

// The six-byte signature that FindDumpHeader and ReadPresetName look for: F0, three fixed bytes,
// the model byte (3 here, 6 below) and the header function 77.
constexpr sysex::DumpHeader kModel3Header = {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77};
constexpr sysex::DumpHeader kModel6Header = {0xF0, 0x00, 0x01, 0x74, 0x06, 0x77};
// The header message is 12 bytes, so a preset's first data block starts at offset 12.
constexpr size_t kHeaderMessageSize = 12;

// Copies the first count bytes into an owned vector sized exactly, so any read past its end shows
// up.
Bytes FirstBytes(std::span<const uint8_t> bytes, size_t count) {
    const std::span<const uint8_t> first = bytes.first(count);
    return {first.begin(), first.end()};
}

// Appends the model-3 signature after the given bytes and then zerosAfter zero bytes, so the match
// position equals the size of before.
Bytes WithHeader(Bytes before, size_t zerosAfter = 0) {
    before.insert(before.end(), kModel3Header.begin(), kModel3Header.end());
    before.resize(before.size() + zerosAfter, 0);
    return before;
}

// Only a full six-byte match counts, and the first one wins; a signature cut short at the end, or
// one of model 6, gives nullopt.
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

// Value v of a data block is three bytes at 8 + 3v with the character in the first: value 2 is at
// 14, value 32 at 104, and value 33 at 107, past the name.
TEST(ReadPresetName, ValuesTwoTo32OfTheFirstDataBlock) {
    struct NameCase {
        const char* name;
        sysex::DumpHeader signature;
        Bytes preset;
        std::string expected;
    };
    const Bytes hello = MakePreset({.name = "Hello"});
    // Cuts the preset blockOffset bytes into its first data block: at 18 the block still holds
    // bytes 14 and 17, giving "He"; at 14 no name byte is left.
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
        // The rows show the reading rules: control bytes are dropped, the top bit is cleared (0xC1
        // gives 'A', 0xE2 gives 'b'), trailing spaces are cut but leading ones kept, and a
        // signature of another model yields an empty name.
        EXPECT_EQ(sysex::ReadPresetName(row.signature, row.preset), row.expected);
    }
}

// The reader is given the header message's signature, not the data block's, and must still reach
// the name in the block after it.
TEST(ReadPresetName, TheSignatureIsTheHeaderMessagesNotTheDataBlocks) {
    // The signature has function 77; the name lies in the first block of function 78.
    const Bytes preset = MakePreset({.name = "Lead", .dataBlocks = 2});
    EXPECT_EQ(sysex::ReadPresetName(kModel3Header, preset), "Lead");
}

// Renumbering the empty preset writes slot byte 7 and check byte 10 and leaves everything from
// byte 12 on as it was; for slot 5, F0 ^ 01 ^ 74 ^ 03 ^ 77 ^ 05 ^ 10 = E4, which is 0x64 with the
// top bit cleared.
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
        // The data blocks and footer after the 12-byte header must equal the empty preset's.
        const std::span<const uint8_t> rest = std::span(copy).subspan(kHeaderMessageSize);
        EXPECT_TRUE(std::ranges::equal(rest, empty.subspan(kHeaderMessageSize)));
    }
}

// The fixture is first numbered for the edit buffer (bank 0x7F), so every row must rewrite byte 6
// too; afterwards bytes 6, 7 and 10 are put back and the rest must match the original.
TEST(RenumberPreset, WritesTheBankIndexTheSlotAndTheCheckByteForEveryModel) {
    struct PlaceCase {
        const char* name;
        fixtures::PresetShape shape;
        uint8_t bankIndex;
        uint8_t slot;
        std::array<uint8_t, 3> bytes6_7_10; // worked out by hand from the XOR rule
    };
    const auto xl = fixtures::XlPreset("X", sysex::kModelXl);
    const auto xlPlus = fixtures::XlPreset("X", sysex::kModelXlPlus);
    // clang-format off
    const PlaceCase cases[] = {
        {"axefx2_A000", {.name = "X"}, 0, 0,   {0x00, 0x00, 0x61}},
        {"axefx2_B000", {.name = "X"}, 1, 0,   {0x01, 0x00, 0x60}},
        {"axefx2_C127", {.name = "X"}, 2, 127, {0x02, 0x7F, 0x1C}},
        {"xl_A127",     xl,            0, 127, {0x00, 0x7F, 0x1B}},
        {"xl_F005",     xl,            5, 5,   {0x05, 0x05, 0x64}},
        {"xlplus_D100", xlPlus,        3, 100, {0x03, 0x64, 0x32}},
    };
    // clang-format on
    for (const PlaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        fixtures::PresetShape shape = row.shape;
        shape.bankIndex = 0x7F; // exported presets are numbered for the edit buffer
        const Bytes original = MakePreset(shape);
        Bytes renumbered = original;
        sysex::RenumberPreset(renumbered, row.slot, row.bankIndex);
        // For the Axe-Fx II rows the check byte is 0x61 XOR bank XOR slot: bank 2 and slot 127
        // give 0x61 ^ 0x02 ^ 0x7F = 0x1C.
        EXPECT_EQ((std::array{renumbered[6], renumbered[7], renumbered[10]}), row.bytes6_7_10);
        renumbered[6] = original[6];
        renumbered[7] = original[7];
        renumbered[10] = original[10];
        EXPECT_EQ(renumbered, original) << "a byte other than 6, 7 and 10 changed";
    }
}

// Bank 0x7F with slot 0 is the edit buffer; bank 0x7F with any other slot, or a bank index of 6 or
// more, is Kind::Other and still reports the bytes it read. Bank index 5 counts as a slot here.
TEST(PresetLocationOf, BankAndSlotOrTheEditBuffer) {
    using Kind = sysex::t_preset_location::Kind;
    struct LocationCase {
        const char* name;
        Bytes bytes;
        Kind kind;
        uint8_t bankIndex;
        uint8_t slot;
    };
    const Bytes edit = MakePreset({.name = "E", .presetNumber = 0, .bankIndex = 0x7F});
    // clang-format off
    const LocationCase cases[] = {
        {"bank_A_slot_0",   MakePreset({.name = "A"}),                                    Kind::Slot,       0,    0},
        {"bank_B_slot_5",   MakePreset({.name = "B", .presetNumber = 5, .bankIndex = 1}), Kind::Slot,       1,    5},
        {"bank_F_slot_127", MakePreset({.name = "F", .presetNumber = 127, .bankIndex = 5}), Kind::Slot,     5,    127},
        {"edit_buffer",     edit,                                                         Kind::EditBuffer, 0x7F, 0},
        {"7F_01",           MakePreset({.name = "?", .presetNumber = 1, .bankIndex = 0x7F}), Kind::Other,   0x7F, 1},
        {"no_bank_G",       MakePreset({.name = "G", .bankIndex = 6}),                    Kind::Other,      6,    0},
        {"seven_bytes",     FirstBytes(edit, 7),                                          Kind::Other,      0,    0},
    };
    // clang-format on
    for (const LocationCase& row : cases) {
        SCOPED_TRACE(row.name);
        // With fewer than eight bytes the slot byte at index 7 is missing, and the location falls
        // back to Other with zero bank and slot.
        const sysex::t_preset_location location = sysex::PresetLocationOf(row.bytes);
        EXPECT_EQ(location.kind, row.kind);
        EXPECT_EQ(location.bankIndex, row.bankIndex);
        EXPECT_EQ(location.slot, row.slot);
    }
}

// A model is handled exactly when it has banks: 3 has three, the XL models 6 and 7 have six, and
// only model 3 carries an empty preset.
TEST(Models, NamesBanksAndEmptyPresets) {
    struct ModelCase {
        uint8_t model;
        std::string_view name;
        std::string_view unit;
        int banks;
        bool emptyPreset;
    };
    // clang-format off
    const ModelCase cases[] = {
        {3, "Axe-Fx II", "Axe-Fx II",     3, true},
        {6, "XL",        "Axe-Fx II XL",  6, false},
        {7, "XL+",       "Axe-Fx II XL+", 6, false},
        {0, "",          "",              0, false},
        {4, "",          "",              0, false},
    };
    // clang-format on
    for (const ModelCase& row : cases) {
        SCOPED_TRACE(int{row.model});
        EXPECT_EQ(sysex::ModelName(row.model), row.name);
        EXPECT_EQ(sysex::UnitName(row.model), row.unit);
        EXPECT_EQ(sysex::BankCount(row.model), row.banks);
        EXPECT_EQ(sysex::CarriesEmptyPreset(row.model), row.emptyPreset);
        EXPECT_EQ(sysex::IsHandledModel(row.model), row.banks > 0);
    }
}

TEST(Banks, LettersAToFAreTheBanksOfEveryModel) {
    struct LetterCase {
        char letter;
        std::optional<int> index;
    };
    // clang-format off
    const LetterCase cases[] = {
        {'A', 0}, {'C', 2}, {'F', 5},
        {'G', std::nullopt}, {'@', std::nullopt}, {'a', std::nullopt}, {'0', std::nullopt},
    };
    // clang-format on
    for (const LetterCase& row : cases) {
        SCOPED_TRACE(row.letter);
        // Only uppercase A to F map, to indexes 0 to 5; SlotLabel joins the bank letter and the
        // slot number, so bank 5 slot 127 is F127.
        EXPECT_EQ(sysex::BankIndexOfLetter(row.letter), row.index);
    }
    EXPECT_EQ(sysex::SlotLabel(5, 127), "F127");
}

// A preset number is bank × 128 + slot: 383 = 2 × 128 + 127 is C127, and 0x3F80 = 127 × 128 is the
// edit buffer, bank 0x7F slot 0, with check byte 0x61 ^ 0x7F = 0x1E.
TEST(RenumberPreset, ByPresetNumberWritesTheSameBytesAsByBankAndSlot) {
    struct NumberCase {
        const char* name;
        int presetNumber;
        std::array<uint8_t, 3> bytes6_7_10; // as the bank-and-slot rows above
    };
    // clang-format off
    const NumberCase cases[] = {
        {"A000",        0,      {0x00, 0x00, 0x61}},
        {"B000",        128,    {0x01, 0x00, 0x60}},
        {"C127",        383,    {0x02, 0x7F, 0x1C}},
        {"edit_buffer", 0x3F80, {0x7F, 0x00, 0x1E}},
    };
    // clang-format on
    for (const NumberCase& row : cases) {
        SCOPED_TRACE(row.name);
        fixtures::PresetShape shape{.name = "X"};
        shape.bankIndex = 0x7F;
        const Bytes original = MakePreset(shape);
        Bytes renumbered = original;
        sysex::RenumberPresetTo(renumbered, row.presetNumber);
        EXPECT_EQ((std::array{renumbered[6], renumbered[7], renumbered[10]}), row.bytes6_7_10);
        renumbered[6] = original[6];
        renumbered[7] = original[7];
        renumbered[10] = original[10];
        EXPECT_EQ(renumbered, original) << "a byte other than 6, 7 and 10 changed";
    }
}

// Bytes 6, 7 and 10 must all exist; with ten bytes nothing is written at all, not even the slot.
TEST(RenumberPreset, NeedsElevenBytes) {
    const Bytes ten = {0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x7F, 0x00, 0x00, 0x10};
    Bytes shortRange = ten;
    sysex::RenumberPreset(shortRange, 5);
    EXPECT_EQ(shortRange, ten);

    Bytes eleven = ten;
    eleven.push_back(0x00);
    sysex::RenumberPreset(eleven, 5);
    // With no bank given, RenumberPreset writes bank 0, replacing the 0x7F in byte 6; slot 5 then
    // gives check byte 0x64.
    EXPECT_EQ(eleven, (Bytes{0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x00, 0x05, 0x00, 0x10, 0x64}));
}

TEST(CheckByte, XorOfTheBytesBeforeItWithoutTheTopBit) {
    // F0 ^ 01 ^ 74 ^ 03 ^ 77 ^ 7F ^ 10 = 0x9E, which loses its top bit to become 0x1E.
    EXPECT_EQ(sysex::CheckByte(Bytes{0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x7F, 0x00, 0x00, 0x10}),
              0x1E);
    // The top bit is cleared after XOR-ing, so a lone F0 gives 0x70 and an empty span gives 0.
    EXPECT_EQ(sysex::CheckByte(Bytes{0xF0}), 0x70);
    EXPECT_EQ(sysex::CheckByte(Bytes{}), 0x00);
}

} // namespace
