// The factory banks of a real unit: cut into 128 files and built back into the same bank.
#include "WorkflowTest.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One row of the parameter table: the dump's file name under the banks folder, the name extraction
// must give first, and the bank index the rebuild is asked to number for.
struct RealBank {
    const char* file;
    const char* firstExtractedName;
    int bankIndex; // the bank its presets are numbered for: 0 for A
};

class RealBanksTest : public WorkflowTest, public ::testing::WithParamInterface<RealBank> {
protected:
    void SetUp() override {
        const auto dir = fixtures::RealDataDir();
        // Without the real dumps every test in the suite is skipped, not failed.
        if (!dir)
            GTEST_SKIP() << "no real device dumps at " << KESTRUNE_REALDATA_DIR;
        m_original = fixtures::ReadFile(*dir / "banks" / GetParam().file);
        // The test opens m_bank, a copy written through Put, and m_original is never changed
        // afterwards.
        m_bank = Put(GetParam().file, m_original);
    }
    // The bank as a rebuild must give it: every slot renumbered to its place, nothing else.
    Bytes Renumbered() const {
        Bytes expected = m_original;
        size_t slot = 0;
        // Each cut preset points into m_original, so its distance from m_original.data() is its
        // offset in the copy; slot counts 0, 1, 2 and so on in bank order, so the third preset is
        // renumbered 2.
        for (const sysex::t_preset& preset : sysex::CutBank(m_original)) {
            const auto offset = static_cast<size_t>(preset.presetBytes - m_original.data());
            sysex::RenumberPreset(std::span(expected).subspan(offset, preset.byteCount),
                                  static_cast<uint8_t>(slot++));
        }
        return expected;
    }

    Bytes m_original;
    QString m_bank;
};

TEST_P(RealBanksTest, ExtractsTo128FilesThatLaidEndToEndGiveTheBank) {
    const QString out = MakeFolder("out");
    // Opening a bank asks for the folder to extract into, so the answer is queued before OpenPath.
    m_ui.folderAnswers.push_back(out);

    ASSERT_TRUE(m_doc.OpenPath(m_bank).Succeeded());

    const std::vector<std::string> names = NamesIn(out);
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names.front(), GetParam().firstExtractedName);
    std::vector<Bytes> contents;
    for (const std::string& name : names)
        contents.push_back(ReadBytes(out + "/" + QString::fromStdString(name)));
    // The 128 files, joined in the order NamesIn lists them, must give back the bank byte for
    // byte.
    EXPECT_EQ(fixtures::Concat(contents), m_original);
    EXPECT_EQ(m_ui.LastStatusText(), "Successfully wrote 128 presets to " + out);
}

TEST_P(RealBanksTest, RebuildingFromTheExtractedFilesRenumbersEverySlot) {
    const QString out = MakeFolder("out");
    m_ui.folderAnswers.push_back(out);
    ASSERT_TRUE(m_doc.OpenPath(m_bank).Succeeded());
    // The rebuild keeps the order the reorder dialog shows, then saves to the queued path.
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    m_ui.saveAnswers.push_back(PathOf("rebuilt.syx"));

    ASSERT_TRUE(m_doc.OpenPath(out).Succeeded());

    EXPECT_TRUE(m_ui.Texts(Shown::StatusText)
                    .contains("The folder and its subfolders contain 128 presets"));
    const Bytes rebuilt = ReadBytes(PathOf("rebuilt.syx"));
    EXPECT_EQ(rebuilt.size(), m_original.size());
    // Here reorderBankIndex is left unset, so only the slot numbers may differ from the original.
    EXPECT_TRUE(rebuilt == Renumbered()) << "the rebuilt bank differs beyond the slot numbers";
}

TEST_P(RealBanksTest, RebuildingForItsOwnBankGivesTheSameBytes) {
    const QString out = MakeFolder("out");
    m_ui.folderAnswers.push_back(out);
    ASSERT_TRUE(m_doc.OpenPath(m_bank).Succeeded());
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    // Numbering for the bank the dump came from makes the renumbering a no-op, so the rebuilt
    // bytes must equal the original.
    m_ui.reorderBankIndex = GetParam().bankIndex;
    m_ui.saveAnswers.push_back(PathOf("rebuilt.syx"));

    ASSERT_TRUE(m_doc.OpenPath(out).Succeeded());

    ASSERT_EQ(m_ui.saveRequests.size(), 1u);
    // The suggested file name depends on the bank: bank.syx for index 0, bank-B.syx for index 1.
    EXPECT_EQ(m_ui.saveRequests.front().fileName,
              GetParam().bankIndex == 0 ? "bank.syx" : "bank-B.syx");
    EXPECT_TRUE(ReadBytes(PathOf("rebuilt.syx")) == m_original)
        << "the bank built for its own bank differs from the original";
}

// clang-format off
const RealBank kRealBanks[] = {
    {"V12_Bank_A.syx", "000 - 59 Bassguy.syx", 0},
    {"V7_Bank_B.syx",  "000 - Back Line.syx",  1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Factory, RealBanksTest, ::testing::ValuesIn(kRealBanks),
                         [](const auto& row) { return fs::path(row.param.file).stem().string(); });

} // namespace
