// Dumps from real units: what the device really sends must classify, cut and name as expected.
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/MessageCheck.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Each real single preset must classify as a single preset of model byte 3, cut into one record
// with the expected name, and split into 34 messages (header, 32 data blocks, footer) with no
// wrong check byte.
TEST(RealPresets, AreSinglePresetsWithTheirNames) {
    const std::optional<fs::path> realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    const fs::path& dir = *realData;
    struct PresetCase {
        const char* file;
        const char* name;
    };
    // clang-format off
    const PresetCase cases[] = {
        {"one_amp.syx",               "one_amp"},
        {"manyfx.syx",                "manyfx"},
        {"p000318_DynamicJCM800.syx", "Dynamic JCM800"},
        {"tone_match_preset.syx",     "Bagpipe G# p cab ctl yek"}, // its flag word is not a letter
        {"xy_test1.syx",              "59 Bassguy"},
        {"xy_test2.syx",              "Y Is Default"},
    };
    // clang-format on
    for (const PresetCase& row : cases) {
        SCOPED_TRACE(row.file);
        const fs::path path = dir / "presets" / row.file;
        const fixtures::Bytes bytes = fixtures::ReadFile(path);
        EXPECT_EQ(sysex::ClassifyDumpContent(fixtures::ReadFile(path)), sysex::kPresetKindSingle);
        EXPECT_EQ(sysex::ClassifyDump(bytes).modelByte, 3);
        const std::vector<sysex::t_preset> records = sysex::CutBank(bytes);
        ASSERT_EQ(records.size(), 1u);
        // The one record must cover every byte of the file, so nothing before or after the preset
        // is left over.
        EXPECT_EQ(records[0].byteCount, bytes.size());
        EXPECT_EQ(records[0].presetName, row.name);
        const sysex::t_check_summary checks = sysex::CheckMessages(bytes);
        EXPECT_EQ(checks.messageCount, 34u);
        EXPECT_EQ(checks.wrongCount, 0u);
    }
}

// Each real bank must cut into 128 records of 6487 bytes laid end to end, so the record for slot n
// starts at byte n × 6487; for slot 71 that is 460577.
TEST(RealBanks, CutInto128PresetsNumberedInOrder) {
    const std::optional<fs::path> realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    const fs::path& dir = *realData;
    struct BankCase {
        const char* file;
        uint8_t bankNumber; // header byte 6 of every preset
        size_t knownSlot;
        const char* knownName;
    };
    // clang-format off
    const BankCase cases[] = {
        {"V12_Bank_A.syx", 0, 71,  "Bassman About 2 Explode"}, // longer than 20 characters
        {"V7_Bank_B.syx",  1, 127, "Detune Slap"},
    };
    // clang-format on
    for (const BankCase& row : cases) {
        SCOPED_TRACE(row.file);
        const fs::path path = dir / "banks" / row.file;
        const fixtures::Bytes bank = fixtures::ReadFile(path);
        EXPECT_EQ(sysex::ClassifyDumpContent(fixtures::ReadFile(path)), sysex::kPresetKindBank);
        const std::vector<sysex::t_preset> records = sysex::CutBank(bank);
        ASSERT_EQ(records.size(), 128u);
        for (size_t slot = 0; slot < records.size(); ++slot) {
            const sysex::t_preset& record = records[slot];
            // The record points into the bank's own bytes rather than holding a copy, as the
            // pointer comparison requires.
            EXPECT_EQ(record.presetBytes, bank.data() + slot * 6487);
            EXPECT_EQ(record.byteCount, 6487u);
            // Header byte 6 holds the bank number given for the file and byte 7 holds the slot, so
            // slot 127 of the B bank carries 1 and 127.
            EXPECT_EQ(record.presetBytes[6], row.bankNumber);
            EXPECT_EQ(record.presetBytes[7], slot);
            EXPECT_FALSE(record.presetName.empty()) << slot;
        }
        EXPECT_EQ(records[row.knownSlot].presetName, row.knownName);
        EXPECT_EQ(sysex::CheckMessages(bank).wrongCount, 0u);
    }
}

// The real B bank is the evidence that header byte 6 is the bank: renumbering each of its presets
// for bank B, slot n gives back the very bytes the unit sent, and so does bank A for the A bank.
TEST(RealBanks, RenumberedForTheirOwnBankGiveTheSameBytes) {
    // Each extracted preset has its bank and slot bytes overwritten with 0x7F and 0x00 first, so
    // the rebuilt bank equals the file only if RenumberPreset writes both bytes back and makes the
    // header's check byte right again.
    const std::optional<fs::path> realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    struct BankCase {
        const char* file;
        uint8_t bankIndex;
    };
    for (const BankCase& row : {BankCase{"V12_Bank_A.syx", 0}, BankCase{"V7_Bank_B.syx", 1}}) {
        SCOPED_TRACE(row.file);
        const fixtures::Bytes bank = fixtures::ReadFile(*realData / "banks" / row.file);
        fixtures::Bytes rebuilt;
        uint8_t slot = 0;
        for (const sysex::t_preset& record : sysex::CutBank(bank)) {
            fixtures::Bytes preset(record.Bytes().begin(), record.Bytes().end());
            preset[6] = 0x7F; // as an extracted preset might carry the edit buffer
            preset[7] = 0x00;
            // slot++ passes the current slot and then moves on; after 128 records slot is 128,
            // which still fits in uint8_t.
            sysex::RenumberPreset(preset, slot++, row.bankIndex);
            rebuilt.insert(rebuilt.end(), preset.begin(), preset.end());
        }
        // Confirms that the cut gave 128 records before the rebuilt bytes are compared with the
        // file.
        EXPECT_EQ(slot, 128);
        EXPECT_TRUE(rebuilt == bank);
    }
}

// Classification goes by content: FreakIR.syx is classed as kPresetKindFunction7A, and
// std_BankA.syx is unknown despite its file name.
TEST(RealOtherDumps, AreNoPresetOrBank) {
    const std::optional<fs::path> realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    const fs::path& dir = *realData;
    EXPECT_EQ(sysex::ClassifyDumpContent(fixtures::ReadFile(dir / "other" / "FreakIR.syx")),
              sysex::kPresetKindFunction7A);
    EXPECT_EQ(sysex::ClassifyDumpContent(fixtures::ReadFile(dir / "other" / "std_BankA.syx")),
              sysex::kPresetKindUnknown);
}

} // namespace
