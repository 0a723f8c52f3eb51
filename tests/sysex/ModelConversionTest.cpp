// Dumps of the XL and the XL+ made into each other: the model byte and every check byte
// rewritten, every other byte kept, and dumps that no rewrite makes right left untouched.
#include "sysex/ModelConversion.h"
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"
#include "sysex/SysexMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using fixtures::Bytes;
using Fault = sysex::t_model_conversion::Fault;

constexpr uint8_t kXl = sysex::kModelXl;
constexpr uint8_t kXlPlus = sysex::kModelXlPlus;
// One header, the data blocks and one footer; with 64 data blocks that is 66 messages, and 12 + 64
// × 202 + 11 = 12951 bytes, the size asserted below.
constexpr size_t kXlPresetMessages = 1 + fixtures::kXlDataBlocks + 1;
// A cab dump is 66 messages too: an 11-byte header, 64 data messages of 170 bytes and a 13-byte
// footer.
constexpr size_t kCabMessages = 66;

// An XL or XL+ preset: 64 data blocks, header bytes 8-9 00 20 (4096 values) on both, as the two
// share their layout.
Bytes XlPreset(const std::string& name, uint8_t model, uint8_t slot, uint8_t bank = 0) {
    // Starts from the fixture's XL shape and overrides slot, bank and the header tail, so the
    // dumps of the two models differ only where the conversion writes.
    fixtures::PresetShape shape = fixtures::XlPreset(name, model);
    shape.presetNumber = slot;
    shape.bankIndex = bank;
    shape.headerTail = 0x20;
    return fixtures::MakePreset(shape);
}

// Three presets in bank index 1, slots 0 to 2, so a whole bank converts as 3 × 66 messages.
Bytes XlBank(uint8_t model) {
    return fixtures::Concat({XlPreset("Clean", model, 0, 1), XlPreset("Crunch", model, 1, 1),
                             XlPreset("Lead", model, 2, 1)});
}

// Model byte 3 is the Axe-Fx II, which the conversion refuses as a source.
Bytes MarkIIPreset(const std::string& name, uint8_t slot) {
    return fixtures::MakePreset({.name = name, .modelByte = 3, .presetNumber = slot});
}

// Each row converts in place and must match the dump built directly for the target model, with
// messagesConverted counting only messages whose model byte changed: 0 for the same model or no
// bytes, 66 for the mixed bank's one XL preset.
TEST(ModelConversion, RewritesTheModelAndCheckBytesOfEveryMessage) {
    struct Case {
        const char* what;
        Bytes dump;
        uint8_t target;
        Bytes expected;
        size_t converted;
    };
    // clang-format off
    const Case cases[] = {
        {"an XL preset for the XL+",   XlPreset("Clean", kXl, 5),     kXlPlus, XlPreset("Clean", kXlPlus, 5),    kXlPresetMessages},
        {"an XL+ preset for the XL",   XlPreset("Lead", kXlPlus, 77), kXl,     XlPreset("Lead", kXl, 77),        kXlPresetMessages},
        {"the edit buffer's preset",   XlPreset("Edit", kXl, 0, 0x7F), kXlPlus, XlPreset("Edit", kXlPlus, 0, 0x7F), kXlPresetMessages},
        {"an XL bank for the XL+",     XlBank(kXl),                   kXlPlus, XlBank(kXlPlus),                  3 * kXlPresetMessages},
        {"an XL cab for the XL+",      fixtures::MakeCabDump("room", 0x7F, kXl), kXlPlus,
                                       fixtures::MakeCabDump("room", 0x7F, kXlPlus),                             kCabMessages},
        {"a preset of the model asked", XlPreset("Same", kXlPlus, 3), kXlPlus, XlPreset("Same", kXlPlus, 3),     0},
        {"a bank of both models",      fixtures::Concat({XlPreset("A", kXl, 0), XlPreset("B", kXlPlus, 1)}), kXlPlus,
                                       fixtures::Concat({XlPreset("A", kXlPlus, 0), XlPreset("B", kXlPlus, 1)}), kXlPresetMessages},
        {"no bytes",                   {},                            kXlPlus, {},                               0},
    };
    // clang-format on
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // ConvertDumpModel rewrites its argument, so each row works on a copy and row.dump stays
        // the reference.
        Bytes bytes = row.dump;
        const sysex::t_model_conversion result = sysex::ConvertDumpModel(bytes, row.target);
        EXPECT_EQ(result.fault, Fault::None);
        EXPECT_EQ(result.messagesConverted, row.converted);
        EXPECT_EQ(bytes, row.expected);
        // Beyond the byte-for-byte comparison, each message on its own must carry the target model
        // and a check byte that agrees with its new contents.
        const sysex::t_message_split split = sysex::SplitMessages(bytes);
        for (const std::span<const uint8_t> message : split.messages) {
            EXPECT_EQ(message[sysex::kModelByteOffset], row.target);
            EXPECT_TRUE(sysex::HasRightCheckByte(message));
        }
    }
}

// Converting to the XL+ and back must restore every byte; in between, the preset must pass the XL+
// whole-preset check, fail the XL one as OtherModel, and keep its name, slot 42 and bank index 3.
TEST(ModelConversion, ConvertedPresetIsWholeForTheOtherModelAndConvertsBack) {
    const Bytes xl = XlPreset("Round Trip", kXl, 42, 3);
    Bytes bytes = xl;
    ASSERT_EQ(bytes.size(), 12951u);
    ASSERT_EQ(sysex::ConvertDumpModel(bytes, kXlPlus).fault, Fault::None);
    EXPECT_EQ(sysex::CheckWholePreset(bytes, kXlPlus), sysex::PresetFault::None);
    EXPECT_EQ(sysex::CheckWholePreset(bytes, kXl), sysex::PresetFault::OtherModel);
    EXPECT_EQ(sysex::ReadPresetName(*sysex::LeadingDumpHeader(bytes), bytes), "Round Trip");
    EXPECT_EQ(sysex::PresetLocationOf(bytes).slot, 42);
    EXPECT_EQ(sysex::PresetLocationOf(bytes).bankIndex, 3);
    // Only the model byte and the check byte of each message differ.
    size_t differing = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        differing += bytes[i] != xl[i] ? 1u : 0u;
    // The test allows one or two changed bytes per message, the model byte and the check byte, so
    // 66 to 132 in all.
    EXPECT_LE(differing, 2 * kXlPresetMessages);
    EXPECT_GE(differing, kXlPresetMessages);

    // The reverse conversion must touch all 66 messages again and land exactly on the original
    // bytes.
    EXPECT_EQ(sysex::ConvertDumpModel(bytes, kXl).messagesConverted, kXlPresetMessages);
    EXPECT_EQ(bytes, xl);
}

TEST(ModelConversion, RefusesWhatNoRewriteMakesRightAndChangesNothing) {
    Bytes wrongCheck = XlPreset("Damaged", kXl, 0);
    // Block 10 is message 11 once the header counts as message 0, which is the index expected
    // below.
    wrongCheck[12 + 10 * 202 + 50] ^= 0x01; // a value of data block 10, its check byte as it was

    Bytes strayByte = XlPreset("Stray", kXl, 0);
    // One stray byte between the header message and the first block, so the split fails at message
    // index 1.
    strayByte.insert(strayByte.begin() + 12, 0x00);

    Bytes cutShort = XlPreset("Cut", kXl, 0);
    // Dropping the final F7 leaves the footer, message 65, unterminated.
    cutShort.pop_back();

    // The Mark II preset starts after the first XL preset's 66 messages, so the refusal names
    // message index 66, and the XL presets around it stay unconverted too.
    const Bytes markIIAmongXl = fixtures::Concat(
        {XlPreset("XL", kXl, 0), MarkIIPreset("Mark II", 1), XlPreset("XL too", kXl, 2)});
    Bytes fx8 = XlPreset("FX8", kXl, 0);
    fx8[sysex::kModelByteOffset] = 0x05;
    // The header's check byte is recomputed over bytes 0 to 9 after the model byte becomes 0x05,
    // so the only fault left is the model itself.
    fx8[10] = sysex::CheckByte(std::span<const uint8_t>(fx8).first(10));

    struct Case {
        const char* what;
        Bytes dump;
        uint8_t target;
        Fault fault;
        size_t messageIndex;
    };
    // clang-format off
    const Case cases[] = {
        {"a Mark II preset for the XL+",    MarkIIPreset("Old", 0),                kXlPlus, Fault::AxeFx2Dump,          0},
        {"a Mark II preset among XL ones",  markIIAmongXl,                         kXlPlus, Fault::AxeFx2Dump,          kXlPresetMessages},
        {"a Mark II cab for the XL+",       fixtures::MakeCabDump("old", 0x7F, 3), kXlPlus, Fault::AxeFx2Dump,          0},
        {"an XL preset for the Mark II",    XlPreset("New", kXl, 0),               3,       Fault::TargetNotConvertible, 0},
        {"an XL preset for an FX8",         XlPreset("New", kXl, 0),               0x05,    Fault::TargetNotConvertible, 0},
        {"a wrong check byte in block 10",  wrongCheck,                            kXlPlus, Fault::WrongCheckByte,      11},
        {"a byte between two messages",     strayByte,                             kXlPlus, Fault::NotMessages,         1},
        {"the last F7 missing",             cutShort,                              kXlPlus, Fault::NotMessages,         kXlPresetMessages - 1},
        {"a first-generation bank",         fixtures::FirstGenerationBank(),       kXlPlus, Fault::NotTheMakers,        0},
        {"an FX8 header",                   fx8,                                   kXlPlus, Fault::OtherModel,          0},
    };
    // clang-format on
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        Bytes bytes = row.dump;
        const sysex::t_model_conversion result = sysex::ConvertDumpModel(bytes, row.target);
        EXPECT_EQ(result.fault, row.fault);
        EXPECT_EQ(result.messageIndex, row.messageIndex);
        EXPECT_EQ(result.messagesConverted, 0u);
        // Every refusal must leave the dump untouched and report zero converted messages, even
        // when earlier messages in it could have been converted.
        EXPECT_EQ(bytes, row.dump);
    }
}

// Three septets, low first.
uint32_t Septets(std::span<const uint8_t> three) {
    // Three 7-bit groups make a 21-bit value: {0x01, 0x02, 0x03} gives 1 + 2 × 128 + 3 × 16384 =
    // 49409.
    return uint32_t{three[0]} | uint32_t{three[1]} << 7 | uint32_t{three[2]} << 14;
}

// The footer's three septets are the XOR of the preset's data values, in which the model byte
// has no part: a conversion leaves them as they are. Seen on the real presets.
TEST(ModelConversion, RealFootersHoldTheXorOfValuesOnly) {
    const std::optional<std::filesystem::path> realData = fixtures::RealDataDir();
    // Runs only where the real device dumps are present; otherwise the test is skipped rather than
    // failed.
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    for (const char* file : {"one_amp.syx", "manyfx.syx", "xy_test1.syx"}) {
        SCOPED_TRACE(file);
        const Bytes preset = fixtures::ReadFile(*realData / "presets" / file);
        const sysex::t_message_split split = sysex::SplitMessages(preset);
        ASSERT_EQ(split.error, sysex::MessageSplitError::None);
        uint32_t xorOfValues = 0;
        // Messages 1 to size - 2 are the data blocks; the header and footer carry no values.
        for (size_t m = 1; m + 1 < split.messages.size(); ++m)
            for (size_t v = 0; v < 64; ++v) {
                // Each block holds 64 three-byte values from byte 8, so the last ends at 8 + 3 ×
                // 64 = 200, where the check byte begins.
                const std::span<const uint8_t> septets = split.messages[m].subspan(8 + 3 * v, 3);
                xorOfValues ^= Septets(septets);
            }
        const std::span<const uint8_t> footer = split.messages.back();
        EXPECT_EQ(footer[5], sysex::kFunctionFooter);
        // Footer bytes 6 to 8 are compared as one 21-bit number, so a difference in any of the
        // three septets fails the file.
        EXPECT_EQ(Septets(footer.subspan(6, 3)), xorOfValues);
    }
}

} // namespace
