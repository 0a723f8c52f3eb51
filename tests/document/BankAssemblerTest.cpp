// The bank assembler on its own: no services, only paths in, bytes or typed faults out.
#include "document/BankAssembler.h"
#include "FaultyContentIo.h"
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Converts a path to a QString through its std::string form.
QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Stops when asked for the given time.
class StopAt : public WorkProgress {
public:
    // m_left is how many CancelRequested calls answer false. StopAt(1): the first call sees 1 and
    // returns false, leaving 0; the second sees 0 and returns true.
    explicit StopAt(int askedTimes) : m_left(askedTimes) {}
    void ReportProgress(const ProgressReport&) override { ++reports; }
    bool CancelRequested() override { return m_left-- <= 0; }
    int reports = 0;

private:
    int m_left;
};

// Each test writes its presets into its own temporary folder and reads them back through a real
// FileContentIo.
class BankAssemblerTest : public ::testing::Test {
protected:
    QString Put(const std::string& name, const Bytes& bytes) {
        fixtures::WriteFile(m_dir.Path() / name, bytes);
        return Q(m_dir.Path() / name);
    }
    fixtures::TempDir m_dir;
    FileContentIo m_io;
};

// Presets come from other slots and banks and are renumbered; they land in the order the paths are
// given (b.syx before a.syx), not by file name.
TEST_F(BankAssemblerTest, PresetsTakeTheirSlotsInOrderAndTheRestIsFilled) {
    const Bytes first = fixtures::MakePreset({"First", 3, 32, 40, 2});
    const Bytes second = fixtures::MakePreset({"Second", 3, 32, 7, 0});
    const BankPlan plan{{Put("b.syx", first), Put("a.syx", second)}, 0, true, {}, {}};
    const AssembledBank bank = AssembleBank(plan, m_io, nullptr);
    ASSERT_EQ(bank.ending, AssembledBank::Ending::Assembled);
    EXPECT_EQ(bank.presetsTaken, 2u);
    EXPECT_TRUE(bank.leftOut.empty());
    EXPECT_EQ(bank.bytes, fixtures::BuiltBank({first, second}));
}

TEST_F(BankAssemblerTest, ARenamedPresetIsRenamedInTheBankOnly) {
    const Bytes first = fixtures::MakePreset({"First", 3, 32, 40, 2});
    const Bytes second = fixtures::MakePreset({"Second", 3, 32, 7, 0});
    const QString secondPath = Put("a.syx", second);
    BankPlan plan{{Put("b.syx", first), secondPath}, 0, false, {}, {}};
    plan.names.insert(secondPath, QStringLiteral("Lead for the Gig"));
    const AssembledBank bank = AssembleBank(plan, m_io, nullptr);
    ASSERT_EQ(bank.ending, AssembledBank::Ending::Assembled);
    const std::vector<sysex::t_preset> presets = sysex::CutBank(bank.bytes);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].presetName, "First");
    EXPECT_EQ(presets[1].presetName, "Lead for the Gig");
    const std::span<const uint8_t> renamed = presets[1].Bytes();
    EXPECT_EQ(sysex::CheckBankPreset(renamed, 3, 32), sysex::PresetFault::None)
        << "every check byte right";
    EXPECT_EQ(fixtures::ReadFile(m_dir.Path() / "a.syx"), second) << "the file stays as it is";
    // Only the name's values, the block's check byte and the footer differ from the file's
    // preset, renumbered for its slot.
    Bytes expectedSlot = second;
    // The unrenamed preset renumbered for slot 1 of bank 0 is the reference; the renamed copy may
    // differ from it in at most 36 bytes, and in at least one.
    sysex::RenumberPreset(expectedSlot, 1, 0);
    size_t differing = 0;
    for (size_t at = 0; at < expectedSlot.size(); ++at)
        differing += expectedSlot[at] != renamed[at] ? 1u : 0u;
    EXPECT_GT(differing, 0u);
    EXPECT_LE(differing, 31u + 1u + 3u + 1u);
}

// A preset edited after the unit wrote it (a value of block 5 changed, that block's check byte
// made right) has a footer that no longer matches: given a new name it is left out, told, rather
// than renamed with a footer that hides the change; without one it goes in as it always did.
TEST_F(BankAssemblerTest, ADamagedPresetGivenANewNameIsLeftOutNotRenamed) {
    Bytes damaged = fixtures::MakePreset({"Edited", 3, 32, 9, 0});
    // The sixth data block starts at 12 + 5 × 202 = 1022. One of its values is flipped, and its
    // check byte (at offset 200) is recomputed over its 200 bytes, so every per-block check still
    // passes.
    const size_t block = 12 + 5 * 202;
    damaged[block + 8] ^= 0x01;
    damaged[block + 200] = sysex::CheckByte(std::span<const uint8_t>(damaged).subspan(block, 200));
    ASSERT_EQ(sysex::CheckWholePreset(damaged, 3), sysex::PresetFault::None);
    const Bytes sound = fixtures::MakePreset({"Sound", 3, 32, 4, 0});
    const QString damagedPath = Put("damaged.syx", damaged);
    BankPlan plan{{damagedPath, Put("sound.syx", sound)}, 0, false, {}, {}};

    // Without a new name the edited preset goes in: both presets are taken and nothing is left
    // out.
    const AssembledBank asIs = AssembleBank(plan, m_io, nullptr);
    EXPECT_EQ(asIs.presetsTaken, 2u);
    EXPECT_TRUE(asIs.leftOut.empty());

    plan.names.insert(damagedPath, QStringLiteral("New name"));
    // With a name it is left out as NotRenamed, so only Sound is in the bank and the file on disk
    // is unchanged.
    const AssembledBank renamed = AssembleBank(plan, m_io, nullptr);
    ASSERT_EQ(renamed.ending, AssembledBank::Ending::Assembled);
    ASSERT_EQ(renamed.leftOut.size(), 1u);
    EXPECT_EQ(renamed.leftOut[0].path, damagedPath);
    EXPECT_EQ(renamed.leftOut[0].why, LeftOutPreset::Why::NotRenamed);
    const std::vector<sysex::t_preset> presets = sysex::CutBank(renamed.bytes);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].presetName, "Sound");
    EXPECT_EQ(fixtures::ReadFile(m_dir.Path() / "damaged.syx"), damaged);
}

TEST_F(BankAssemblerTest, WhatItLeavesOutComesBackTypedInTheOrderMet) {
    const Bytes good = fixtures::MakePreset({"Good", 3, 32, 9, 0});
    Bytes broken = fixtures::MakePreset({"Broken"});
    broken[20] ^= 0x01; // a data byte changed: its block's check byte is now wrong
    const Bytes longer = fixtures::MakePreset({"Longer", 3, 33});
    // Plan for bank 1 without the fill. The folder path at the end fails to open like the missing
    // file, and leftOut keeps the order of the paths.
    const BankPlan plan{{Q(m_dir.Path() / "gone.syx"), Put("good.syx", good),
                         Put("broken.syx", broken), Put("longer.syx", longer), Q(m_dir.Path())},
                        1,
                        false,
                        {},
                        {}};
    const AssembledBank bank = AssembleBank(plan, m_io, nullptr);
    ASSERT_EQ(bank.ending, AssembledBank::Ending::Assembled);
    EXPECT_EQ(bank.presetsTaken, 1u);
    ASSERT_EQ(bank.leftOut.size(), 4u);
    EXPECT_EQ(bank.leftOut[0].why, LeftOutPreset::Why::CouldNotOpen);
    EXPECT_EQ(bank.leftOut[0].path, Q(m_dir.Path() / "gone.syx"));
    EXPECT_EQ(bank.leftOut[1].why, LeftOutPreset::Why::NotWhole);
    EXPECT_EQ(bank.leftOut[1].fault, sysex::PresetFault::WrongCheckByte);
    // The 33-block preset does not fit a bank of 32 blocks; both counts are reported.
    EXPECT_EQ(bank.leftOut[2].fault, sysex::PresetFault::OtherBlockCount);
    EXPECT_EQ(bank.leftOut[2].presetBlocks, 33);
    EXPECT_EQ(bank.leftOut[2].bankBlocks, std::optional<int>(32));
    EXPECT_EQ(bank.leftOut[3].why, LeftOutPreset::Why::CouldNotOpen);
    // Without the fill, only the one preset, renumbered for bank B slot 0.
    EXPECT_EQ(bank.bytes, fixtures::MakePreset({"Good", 3, 32, 0, 1}));
}

TEST_F(BankAssemblerTest, EndsWithoutBytesWhenItCannotBuild) {
    const QString good = Put("good.syx", fixtures::MakePreset({"Good"}));
    {
        SCOPED_TRACE("a read that fails part-way ends the bank");
        FaultyContentIo failing;
        failing.readFault = {1, 100};
        // With a read that fails part-way, AssembleBank returns no bytes at all. failedPath names
        // the second file, next.syx, and failedReason passes on the reader's reason.
        const BankPlan plan{
            {good, Put("next.syx", fixtures::MakePreset({"Next"}))}, 0, true, {}, {}};
        const AssembledBank bank = AssembleBank(plan, failing, nullptr);
        EXPECT_EQ(bank.ending, AssembledBank::Ending::ReadFailed);
        EXPECT_EQ(bank.failedPath, Q(m_dir.Path() / "next.syx"));
        EXPECT_EQ(bank.failedReason, FaultyContentIo::kReason);
        EXPECT_TRUE(bank.bytes.empty());
    }
    {
        SCOPED_TRACE("a stop asked between two presets");
        StopAt stop(1);
        // The stop comes on the second check, after one progress report, so the stop falls between
        // the two presets and no bytes come back.
        const AssembledBank bank = AssembleBank({{good, good}, 0, true, {}, {}}, m_io, &stop);
        EXPECT_EQ(bank.ending, AssembledBank::Ending::Cancelled);
        EXPECT_TRUE(bank.bytes.empty());
        EXPECT_EQ(stop.reports, 1);
    }
    {
        SCOPED_TRACE("nothing taken and no fill: a file of no bytes is no bank");
        // The only path is missing and there is no fill, so nothing can be built and the end is
        // NoPresets.
        const AssembledBank bank =
            AssembleBank({{Q(m_dir.Path() / "gone.syx")}, 0, false, {}, {}}, m_io, nullptr);
        EXPECT_EQ(bank.ending, AssembledBank::Ending::NoPresets);
    }
}

TEST_F(BankAssemblerTest, TakesNoMoreThanTheBanksSlots) {
    const QString good = Put("good.syx", fixtures::MakePreset({"Good"}));
    BankPlan plan;
    // Five more paths than the bank has slots: the extra five are not taken, and the bank holds
    // 128 presets.
    for (int i = 0; i < sysex::kBankSlots + 5; ++i)
        plan.paths.append(good);
    const AssembledBank bank = AssembleBank(plan, m_io, nullptr);
    EXPECT_EQ(bank.presetsTaken, 128u);
    EXPECT_EQ(sysex::CutBank(bank.bytes).size(), 128u);
}

} // namespace
