// Renaming a preset: the name field, the first block's check byte and the footer written anew,
// every other byte kept; names that no preset can carry refused.
#include "sysex/PresetRename.h"
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using sysex::RenameResult;
using sysex::t_name_fault;

// Positions in an Axe-Fx II preset: a 12-byte header, data blocks of 202 bytes, an 11-byte
// footer. The first block's values start at 12 + 8; value v of it at 20 + 3v.
constexpr size_t kFirstBlock = 12;
constexpr size_t kFirstBlockCheck = kFirstBlock + 200;
constexpr size_t kFooter = 12 + 32 * 202;
size_t NameValue(size_t value) {
    return kFirstBlock + 8 + 3 * value;
}

// A block's check byte made right again after a test wrote into the block, the footer left as
// it was: what a hand-edited preset looks like.
void RecheckBlock(Bytes& preset, size_t block) {
    const size_t at = kFirstBlock + block * 202;
    preset[at + 200] = sysex::CheckByte(std::span(preset).subspan(at, 200));
}

// The footer's XOR as the unit computes it, over every value of every data block.
uint32_t ValueXor(const Bytes& preset) {
    uint32_t sum = 0;
    for (size_t block = 0; block < 32; ++block) {
        const size_t values = kFirstBlock + block * 202 + 8;
        for (size_t value = 0; value < 64; ++value) {
            const size_t at = values + 3 * value;
            sum ^= static_cast<uint32_t>(preset[at] | preset[at + 1] << 7 | preset[at + 2] << 14);
        }
    }
    return sum;
}

uint32_t FooterValue(const Bytes& preset) {
    return static_cast<uint32_t>(preset[kFooter + 6] | preset[kFooter + 7] << 7 |
                                 preset[kFooter + 8] << 14);
}

void SetFooter(Bytes& preset, uint32_t value) {
    for (size_t septet = 0; septet < 3; ++septet)
        preset[kFooter + 6 + septet] = static_cast<uint8_t>((value >> (7 * septet)) & 0x7F);
    preset[kFooter + 9] = sysex::CheckByte(std::span(preset).subspan(kFooter, 9));
}

// The first block's check byte and the footer made right again after a test wrote into the
// block, as the unit writes them.
void Recheck(Bytes& preset) {
    RecheckBlock(preset, 0);
    SetFooter(preset, ValueXor(preset));
}

// Whole, with the footer the unit would write, and named as asked.
void ExpectSoundPreset(const Bytes& preset, const std::string& name) {
    EXPECT_EQ(sysex::CheckWholePreset(preset, preset[4]), sysex::PresetFault::None);
    EXPECT_EQ(FooterValue(preset), ValueXor(preset));
    EXPECT_EQ(sysex::ReadPresetName(*sysex::LeadingDumpHeader(preset), preset), name);
}

// Whether every byte that differs is one a rename writes: the name's values 2 to 33, the first
// block's check byte, the footer's value and check byte.
bool OnlyRenameBytesDiffer(const Bytes& before, const Bytes& after) {
    if (before.size() != after.size())
        return false;
    for (size_t at = 0; at < before.size(); ++at) {
        const bool renameByte = (at >= NameValue(2) && at < NameValue(34)) ||
                                at == kFirstBlockCheck || (at >= kFooter + 6 && at <= kFooter + 9);
        if (before[at] != after[at] && !renameByte)
            return false;
    }
    return true;
}

std::vector<Bytes> RealPresets(const fs::path& dir) {
    std::vector<Bytes> presets;
    for (const char* file : {"one_amp.syx", "manyfx.syx", "p000318_DynamicJCM800.syx",
                             "tone_match_preset.syx", "xy_test1.syx", "xy_test2.syx"})
        presets.push_back(fixtures::ReadFile(dir / "presets" / file));
    for (const char* file : {"V12_Bank_A.syx", "V7_Bank_B.syx"}) {
        const Bytes bank = fixtures::ReadFile(dir / "banks" / file);
        for (const sysex::t_preset& record : sysex::CutBank(bank))
            presets.emplace_back(record.Bytes().begin(), record.Bytes().end());
    }
    return presets;
}

// Every real preset, whichever way its firmware ended the name (padding to value 32, a NUL a
// value early, a NUL inside the padding): its own name gives its bytes back, and so does a
// rename there and back.
TEST(RenamePreset, RealPresetsComeBackByteForByte) {
    const std::optional<fs::path> realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    const std::vector<Bytes> presets = RealPresets(*realData);
    ASSERT_EQ(presets.size(), 262u);
    for (size_t index = 0; index < presets.size(); ++index) {
        SCOPED_TRACE(index);
        const Bytes& original = presets[index];
        const std::string name =
            sysex::ReadPresetName(*sysex::LeadingDumpHeader(original), original);
        Bytes preset = original;
        ASSERT_EQ(sysex::RenamePreset(preset, name), RenameResult::Renamed);
        EXPECT_TRUE(preset == original);

        ASSERT_EQ(sysex::RenamePreset(preset, "Renamed"), RenameResult::Renamed);
        ExpectSoundPreset(preset, "Renamed");
        EXPECT_TRUE(OnlyRenameBytesDiffer(original, preset));
        ASSERT_EQ(sysex::RenamePreset(preset, name), RenameResult::Renamed);
        EXPECT_TRUE(preset == original);
    }
}

// The field as the unit writes it: characters in the low septets of values 2 on, spaces to value
// 32, value 33 zero.
TEST(RenamePreset, WritesTheFieldPaddedWithSpaces) {
    Bytes preset = fixtures::MakePreset({.name = "Old Name Here"});
    ASSERT_EQ(sysex::RenamePreset(preset, "Ab"), RenameResult::Renamed);
    EXPECT_EQ(preset[NameValue(2)], 0x41);
    EXPECT_EQ(preset[NameValue(3)], 0x62);
    for (size_t value = 4; value <= 32; ++value)
        EXPECT_EQ(preset[NameValue(value)], 0x20) << value;
    for (size_t value = 2; value <= 33; ++value) {
        EXPECT_EQ(preset[NameValue(value) + 1], 0x00) << value;
        EXPECT_EQ(preset[NameValue(value) + 2], 0x00) << value;
    }
    EXPECT_EQ(preset[NameValue(33)], 0x00);
    ExpectSoundPreset(preset, "Ab");
}

TEST(RenamePreset, TakesThirtyOneCharacters) {
    const std::string longest = "Thirty-one characters long, ok!";
    ASSERT_EQ(longest.size(), 31u);
    Bytes preset = fixtures::MakePreset({.name = "Short"});
    ASSERT_EQ(sysex::RenamePreset(preset, longest), RenameResult::Renamed);
    EXPECT_EQ(preset[NameValue(32)], '!');
    EXPECT_EQ(preset[NameValue(33)], 0x00);
    ExpectSoundPreset(preset, longest);
}

// An older firmware ends its names at value 32: a name that fits keeps that NUL, a 31-character
// one takes the whole field. Characters after an early NUL are not kept hidden in the field.
TEST(RenamePreset, KeepsAnEarlyEndOnlyWhenTheNameFits) {
    Bytes older = fixtures::MakePreset({.name = "Older"});
    older[NameValue(32)] = 0x00;
    Recheck(older);

    Bytes shortName = older;
    ASSERT_EQ(sysex::RenamePreset(shortName, "New"), RenameResult::Renamed);
    EXPECT_EQ(shortName[NameValue(31)], 0x20);
    EXPECT_EQ(shortName[NameValue(32)], 0x00);
    ExpectSoundPreset(shortName, "New");

    Bytes longName = older;
    ASSERT_EQ(sysex::RenamePreset(longName, "A name of thirty-one characters"),
              RenameResult::Renamed);
    EXPECT_EQ(longName[NameValue(32)], 's');
    ExpectSoundPreset(longName, "A name of thirty-one characters");

    Bytes hidden = fixtures::MakePreset({.name = "Front"});
    hidden[NameValue(10)] = 0x00;
    hidden[NameValue(20)] = 'x'; // behind the NUL
    Recheck(hidden);
    ASSERT_EQ(sysex::RenamePreset(hidden, "Front"), RenameResult::Renamed);
    EXPECT_EQ(hidden[NameValue(10)], 0x20);
    EXPECT_EQ(hidden[NameValue(20)], 0x20);
    ExpectSoundPreset(hidden, "Front");
}

TEST(RenamePreset, RenamesAnXlPreset) {
    Bytes preset = fixtures::MakePreset(fixtures::XlPreset("Wide", sysex::kModelXlPlus));
    ASSERT_EQ(sysex::RenamePreset(preset, "Wider"), RenameResult::Renamed);
    EXPECT_EQ(sysex::CheckWholePreset(preset, sysex::kModelXlPlus), sysex::PresetFault::None);
    EXPECT_EQ(sysex::ReadPresetName(*sysex::LeadingDumpHeader(preset), preset), "Wider");
}

TEST(CheckPresetName, FindsTheFirstFault) {
    struct NameCase {
        std::string name;
        t_name_fault::Kind kind;
        size_t position;
    };
    // clang-format off
    const NameCase cases[] = {
        {"",                                  t_name_fault::Kind::None,         0},
        {" ~ Tilde and space ~ ",             t_name_fault::Kind::None,         0},
        {"Thirty-one characters long, ok!",   t_name_fault::Kind::None,         0},
        {"Thirty-two characters long, no!!",  t_name_fault::Kind::TooLong,      0},
        {"Caf\xC3\xA9",                       t_name_fault::Kind::NotPrintable, 3},
        {"Tab\there",                         t_name_fault::Kind::NotPrintable, 3},
        {"Del\x7F",                           t_name_fault::Kind::NotPrintable, 3},
        {std::string("Nul\0", 4),             t_name_fault::Kind::NotPrintable, 3},
        // the character comes before the length: a long name with an accent is told its accent
        {"Thirty-two characters, and \xC3\xA9!!!", t_name_fault::Kind::NotPrintable, 27},
    };
    // clang-format on
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.name);
        const t_name_fault fault = sysex::CheckPresetName(row.name);
        EXPECT_EQ(fault.kind, row.kind);
        EXPECT_EQ(fault.position, row.position);
    }
}

TEST(RenamePreset, RefusesBadNamesAndChangesNothing) {
    const Bytes original = fixtures::MakePreset({.name = "Kept"});
    for (const std::string name : {"Thirty-two characters long, no!!", "Caf\xC3\xA9"}) {
        SCOPED_TRACE(name);
        Bytes preset = original;
        EXPECT_EQ(sysex::RenamePreset(preset, name), RenameResult::BadName);
        EXPECT_TRUE(preset == original);
    }
}

TEST(RenamePreset, RefusesWhatIsNoWholeSinglePreset) {
    const Bytes preset = fixtures::MakePreset({.name = "One"});
    Bytes cut(preset.begin(), preset.end() - 11);
    Bytes wrongCheck = preset;
    wrongCheck[kFirstBlockCheck] ^= 0x01;
    Bytes shortBlock = fixtures::MakePreset({.name = "One"});
    shortBlock[kFirstBlock + 6] = 0x3F; // the block's value count says 63
    Recheck(shortBlock);
    struct RefusedCase {
        const char* what;
        Bytes bytes;
    };
    const RefusedCase cases[] = {
        {"nothing", {}},
        {"two presets", fixtures::Concat({preset, preset})},
        {"a preset without its footer", cut},
        {"a wrong check byte", wrongCheck},
        {"a block of another value count", shortBlock},
        {"an FX8 preset", fixtures::MakePreset({.name = "FX8", .modelByte = 0x05})},
        {"a data block first", Bytes(preset.begin() + 12, preset.end())},
    };
    for (const RefusedCase& row : cases) {
        SCOPED_TRACE(row.what);
        Bytes bytes = row.bytes;
        EXPECT_EQ(sysex::RenamePreset(bytes, "New"), RenameResult::NotOnePreset);
        EXPECT_TRUE(bytes == row.bytes);
    }
}

// A preset edited by hand after the unit wrote it (a value changed, its block's check byte made
// right) is whole to every message check, and only its footer tells. Renaming it, to its own
// name or another, must not write a footer that makes it pass as sound.
TEST(RenamePreset, RefusesAPresetWhoseFooterDoesNotMatchItsValues) {
    const Bytes sound = fixtures::MakePreset({.name = "Edited"});
    ASSERT_EQ(FooterValue(sound), ValueXor(sound));
    Bytes valueChanged = sound;
    valueChanged[kFirstBlock + 5 * 202 + 8 + 3 * 17] ^= 0x01; // block 5, value 17
    RecheckBlock(valueChanged, 5);
    Bytes nameChanged = sound;
    nameChanged[NameValue(2)] = 'e'; // "edited", the footer still the one of "Edited"
    RecheckBlock(nameChanged, 0);
    Bytes footerChanged = sound;
    SetFooter(footerChanged, ValueXor(sound) ^ 0x4000);
    Bytes xlValueChanged = fixtures::MakePreset(fixtures::XlPreset("Edited", sysex::kModelXl));
    xlValueChanged[kFirstBlock + 63 * 202 + 8] = 0x05; // the last block's value 0
    RecheckBlock(xlValueChanged, 63);
    struct MismatchCase {
        const char* what;
        Bytes bytes;
    };
    // clang-format off
    const MismatchCase cases[] = {
        {"a value of block 5 changed", valueChanged},
        {"the name changed",           nameChanged},
        {"the footer changed",         footerChanged},
        {"a value of an XL preset",    xlValueChanged},
    };
    // clang-format on
    for (const MismatchCase& row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(sysex::CheckWholePreset(row.bytes, row.bytes[4]), sysex::PresetFault::None);
        const std::string ownName =
            sysex::ReadPresetName(*sysex::LeadingDumpHeader(row.bytes), row.bytes);
        for (const std::string& name : {ownName, std::string("Other")}) {
            Bytes bytes = row.bytes;
            EXPECT_EQ(sysex::RenamePreset(bytes, name), RenameResult::FooterMismatch) << name;
            EXPECT_TRUE(bytes == row.bytes) << name;
        }
    }
}

} // namespace
