// The whole-preset check that bank assembly applies to every preset it reads.
#include "sysex/PresetCheck.h"
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/EmptyPreset.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using sysex::PresetFault;

// The header is the first message of every preset dump, 12 bytes from its F0 to its F7.
constexpr size_t kHeaderSize = 12;
// Each data block message is 202 bytes, so a 32-block preset with its 11-byte footer runs 12 + 32
// × 202 + 11 = 6487 bytes; the offsets in the cases below are counted from these two sizes.
constexpr size_t kBlockSize = 202;

// Takes the bytes by value, so each row changes its own copy and the shared good preset stays
// unbroken for the rows that follow it.
Bytes Changed(Bytes bytes, const std::function<void(Bytes&)>& change) {
    change(bytes);
    return bytes;
}

// Copies the built-in empty preset into a Bytes vector so it can sit in the same rows as the
// fixture presets; it is expected to pass for model 3 and to hold 32 data blocks.
Bytes Empty() {
    const auto empty = sysex::EmptyPreset();
    return Bytes(empty.begin(), empty.end());
}

// Each row names the first fault the check must report, so a row that breaks more than one rule
// shows which test comes first.
TEST(CheckWholePreset, TellsTheFirstFaultOfEachBrokenShape) {
    const Bytes good = fixtures::MakePreset({.name = "Good"});
    // These six bytes open an F0 message that is not a preset header, and the dump runs to 600
    // bytes, so the check must stop at the first message with NoHeaderFirst.
    const Bytes cabinet = fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A}, 600);
    // In the TooLarge row, model 6 with 82 data blocks makes 12 + 82 × 202 + 11 = 16587 bytes,
    // which the check refuses as too large.
    struct FaultCase {
        const char* name;
        Bytes bytes;
        // This is the model the caller asks for, not the one in the bytes; it is compared with
        // byte 4 of the header and of each block, so AskedForModelSix and BlockOfOtherModel both
        // give OtherModel.
        uint8_t model;
        // Only the first fault found is expected: CutInsideABlock ends at byte 3072, which is 3060
        // bytes after the header, or 15 whole blocks of 202 plus 30 bytes of an unterminated 16th,
        // hence BrokenMessage rather than NoFooterLast.
        PresetFault fault;
    };
    // clang-format off
    const FaultCase cases[] = {
        {"MadePreset",          good,                                                          3, PresetFault::None},
        {"EmptyPreset",         Empty(),                                                       3, PresetFault::None},
        {"ModelSixPreset",      fixtures::MakePreset({.name = "Six", .modelByte = 6}),         6, PresetFault::None},
        {"Nothing",             {},                                                            3, PresetFault::NoHeaderFirst},
        {"SixBytes",            Bytes(good.begin(), good.begin() + 6),                         3, PresetFault::NoHeaderFirst},
        {"BlockFirst",          Bytes(good.begin() + kHeaderSize, good.end()),                 3, PresetFault::NoHeaderFirst},
        {"CabinetDump",         cabinet,                                                       3, PresetFault::NoHeaderFirst},
        {"AskedForModelSix",    good,                                                          6, PresetFault::OtherModel},
        {"BlockOfOtherModel",   Changed(good, [](Bytes& b) { b[kHeaderSize + 4] = 6; }),       3, PresetFault::OtherModel},
        {"CutInsideABlock",     Bytes(good.begin(), good.begin() + 3072),                      3, PresetFault::BrokenMessage},
        {"HeaderAlone",         Bytes(good.begin(), good.begin() + kHeaderSize),               3, PresetFault::NoFooterLast},
        {"CutAfterABlock",      Bytes(good.begin(), good.begin() + kHeaderSize + kBlockSize),  3, PresetFault::NoFooterLast},
        {"ByteAfterFooter",     Changed(good, [](Bytes& b) { b.push_back(0x00); }),            3, PresetFault::BrokenMessage},
        {"F0InsideABlock",      Changed(good, [](Bytes& b) { b[kHeaderSize + 50] = 0xF0; }),   3, PresetFault::BrokenMessage},
        {"NoF7AtTheEnd",        Changed(good, [](Bytes& b) { b.back() = 0x00; }),              3, PresetFault::BrokenMessage},
        {"WrongBlockCheck",     Changed(good, [](Bytes& b) { b[kHeaderSize + 40] ^= 0x01; }),  3, PresetFault::WrongCheckByte},
        {"WrongFooterCheck",    Changed(good, [](Bytes& b) { b[b.size() - 2] ^= 0x01; }),      3, PresetFault::WrongCheckByte},
        {"F0F7Between",         Changed(good, [](Bytes& b) {
                                    // An F0 F7 pair right after the header is an empty message
                                    // where a data block should start, and it counts as a broken
                                    // message.
                                    b.insert(b.begin() + kHeaderSize, {0xF0, 0xF7}); }),       3, PresetFault::BrokenMessage},
        // A header message of another length would be broken by renumbering (a fuzz finding).
        {"LongHeaderMessage",   Changed(good, [](Bytes& b) {
                                    // Four zero bytes inside the header make it a 16-byte message,
                                    // which is refused as no header even though it still starts
                                    // and ends like one.
                                    b.insert(b.begin() + 9, 4, 0x00); }),                      3, PresetFault::NoHeaderFirst},
        {"ShortHeaderMessage",  Changed(good, [](Bytes& b) {
                                    // Removing two bytes leaves a 10-byte header whose check byte
                                    // is then written anew over its first 8 bytes, so only its
                                    // length can make the check refuse it.
                                    b.erase(b.begin() + 8, b.begin() + 10);
                                    b[8] = sysex::CheckByte(std::span(b).first(8)); }),        3, PresetFault::NoHeaderFirst},
        {"TooLarge",            fixtures::MakePreset({.name = "Big", .modelByte = 6, .dataBlocks = 82}), 6, PresetFault::TooLarge},
    };
    // clang-format on
    for (const FaultCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sysex::CheckWholePreset(row.bytes, row.model), row.fault);
        // The enum and the boolean form must agree on every row: IsWholePreset is true exactly
        // when CheckWholePreset reports None.
        EXPECT_EQ(sysex::IsWholePreset(row.bytes, row.model), row.fault == PresetFault::None);
    }
}

// The same bytes are renumbered three times in a row, so each pass starts from the previous one,
// and every result, slot 127 included, must still pass the whole-preset check.
TEST(CheckWholePreset, ARenumberedPresetStaysWhole) {
    Bytes preset = fixtures::MakePreset({.name = "Slot"});
    for (const uint8_t slot : {uint8_t{0}, uint8_t{5}, uint8_t{127}}) {
        sysex::RenumberPreset(preset, slot);
        EXPECT_TRUE(sysex::IsWholePreset(preset, 3)) << int{slot};
    }
}

// Skipped when no real dumps are found; otherwise each single preset is checked as model 3, and
// each bank preset against byte 4 of its bank, passed as the model.
TEST(CheckWholePreset, TakesEveryRealPresetAndEveryPresetOfARealBank) {
    const std::optional<fs::path> realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    for (const auto& entry : fs::directory_iterator(*realData / "presets")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(sysex::CheckWholePreset(fixtures::ReadFile(entry.path()), 3), PresetFault::None);
    }
    for (const auto& entry : fs::directory_iterator(*realData / "banks")) {
        const Bytes bank = fixtures::ReadFile(entry.path());
        for (const sysex::t_preset& preset : sysex::CutBank(bank)) {
            SCOPED_TRACE(entry.path().string() + " " + preset.presetName);
            EXPECT_EQ(sysex::CheckWholePreset(preset.Bytes(), bank[4]), PresetFault::None);
        }
    }
}

// The one rule for the data blocks of a bank's presets, which the build and the send keep: 32 for
// the Axe-Fx II, known for sure; for the XL and XL+ as many as the bank's first preset.
TEST(CheckBankPreset, TakesOnlyTheDataBlocksThatBelongInTheBank) {
    // Builds a preset of the given model byte and data block count; only these two and the first
    // preset's count vary between rows.
    const auto preset = [](uint8_t model, int blocks) {
        return fixtures::MakePreset({.name = "P", .modelByte = model, .dataBlocks = blocks});
    };
    // clang-format off
    const struct { const char* name; Bytes bytes; uint8_t model; std::optional<int> blocksOfFirst; PresetFault fault; } kCases[] = {
        {"AxeFx2Whole",         preset(3, 32),  3, std::nullopt, PresetFault::None},
        {"AxeFx2AfterAnother",  preset(3, 32),  3, 31,           PresetFault::None},
        {"AxeFx2Fewer",         preset(3, 31),  3, std::nullopt, PresetFault::OtherBlockCount},
        {"AxeFx2More",          preset(3, 33),  3, 33,           PresetFault::OtherBlockCount},
        {"EmptyPreset",         Empty(),        3, std::nullopt, PresetFault::None},
        {"XlFirst",             preset(6, 64),  6, std::nullopt, PresetFault::None},
        {"XlFirstOfAnyCount",   preset(6, 40),  6, std::nullopt, PresetFault::None},
        {"XlAsTheFirst",        preset(6, 64),  6, 64,           PresetFault::None},
        {"XlFewerThanTheFirst", preset(6, 63),  6, 64,           PresetFault::OtherBlockCount},
        {"XlPlusMore",          preset(7, 65),  7, 64,           PresetFault::OtherBlockCount},
        {"XlNoDataBlock",       preset(6, 0),   6, std::nullopt, PresetFault::OtherBlockCount},
        {"BrokenBeforeCounted", Bytes(12, 0),   3, std::nullopt, PresetFault::NoHeaderFirst},
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        // A model 3 preset must have 32 blocks whatever the first preset had; models 6 and 7 take
        // 40 or 64 blocks when no first count is given but not 0, and must match a given count;
        // bytes that fail the whole-preset check report that fault before any counting.
        EXPECT_EQ(sysex::CheckBankPreset(row.bytes, row.model, row.blocksOfFirst), row.fault);
    }
}

TEST(CheckBankPreset, CountsTheDataBlocksOfAWholePreset) {
    // Counts 0, 1, 32 and 64 are built and read back, so a preset with no data blocks is counted
    // as 0.
    for (const int blocks : {0, 1, 32, 64}) {
        SCOPED_TRACE(blocks);
        EXPECT_EQ(sysex::DataBlockCount(fixtures::MakePreset({.name = "P", .dataBlocks = blocks})),
                  blocks);
    }
    // The built-in empty preset carries 32 data blocks, the count a model 3 preset must have.
    EXPECT_EQ(sysex::DataBlockCount(Empty()), 32);
}

} // namespace
