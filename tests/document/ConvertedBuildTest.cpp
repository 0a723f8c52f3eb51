// A bank built from a folder of XL and XL+ presets, for one of the two: the presets of the other
// model rewritten as they are taken, the files left as they are; a preset of the Axe-Fx II among
// them refuses the build.
#include "WorkflowTest.h"
#include "document/WorkflowTexts.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"

namespace {

constexpr uint8_t kXl = sysex::kModelXl;
constexpr uint8_t kXlPlus = sysex::kModelXlPlus;

// A preset of the XL or the XL+ for a slot of bank A, header bytes 8-9 00 20 on both.
Bytes XlPreset(const std::string& name, uint8_t model, uint8_t slot) {
    fixtures::PresetShape shape = fixtures::XlPreset(name, model);
    shape.presetNumber = slot;
    shape.headerTail = 0x20;
    return fixtures::MakePreset(shape);
}

class ConvertedBuildTest : public WorkflowTest {
protected:
    // The folder in/ with an XL preset, an XL+ one and another XL one, listed in that order.
    QStringList PutMixedFolder() {
        return {Put("in/1.syx", XlPreset("Clean", kXl, 40)),
                Put("in/2.syx", XlPreset("Crunch", kXlPlus, 41)),
                Put("in/3.syx", XlPreset("Lead", kXl, 42))};
    }
    WorkflowOutcome BuildInto(const QString& bank) {
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        m_ui.saveAnswers.push_back(bank);
        return m_doc.OpenPath(PathOf("in"));
    }
};

TEST_F(ConvertedBuildTest, PresetsOfTheOtherModelAreRewrittenForTheBank) {
    struct Case {
        const char* what;
        uint8_t target;
        size_t converted;
    };
    // clang-format off
    const Case cases[] = {
        {"for the XL+", kXlPlus, 2},
        {"for the XL",  kXl,     1},
    };
    // clang-format on
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const QStringList files = PutMixedFolder();
        std::vector<Bytes> before;
        for (const QString& file : files)
            before.push_back(ReadBytes(file));
        m_doc.ConvertPresetsTo(row.target);
        const QString bank = PathOf(std::string("bank-") + std::to_string(row.target) + ".syx");
        const WorkflowOutcome outcome = BuildInto(bank);

        ASSERT_EQ(outcome.kind, WorkflowOutcome::Kind::Done);
        ASSERT_TRUE(outcome.saved.has_value());
        EXPECT_EQ(outcome.saved->modelByte, row.target);
        // Renumbered into slots 0 to 2 and every message of the bank's model.
        EXPECT_EQ(ReadBytes(bank), fixtures::Concat({XlPreset("Clean", row.target, 0),
                                                     XlPreset("Crunch", row.target, 1),
                                                     XlPreset("Lead", row.target, 2)}));
        for (qsizetype i = 0; i < files.size(); ++i)
            EXPECT_EQ(ReadBytes(files[i]), before[static_cast<size_t>(i)]);
        const std::optional<QString> status = m_ui.LastStatusText();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(
            status->contains(QString::number(row.converted * 66) + QStringLiteral(" messages")))
            << status->toStdString();
        EXPECT_TRUE(m_ui.Tells().isEmpty()) << m_ui.Tells().join(u'\n').toStdString();
    }
}

TEST_F(ConvertedBuildTest, WithoutConversionAMixedFolderIsRefused) {
    PutMixedFolder();
    const WorkflowOutcome outcome = m_doc.OpenPath(PathOf("in"));
    EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::MixedModels);
    EXPECT_EQ(m_ui.Count(Shown::SaveDialog), 0);
}

TEST_F(ConvertedBuildTest, AnAxeFx2PresetAmongThemRefusesTheBuild) {
    PutMixedFolder();
    Put("in/4.syx", fixtures::MakePreset({.name = "Mark II", .modelByte = 3}));
    m_doc.ConvertPresetsTo(kXlPlus);
    const WorkflowOutcome outcome = m_doc.OpenPath(PathOf("in"));

    EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::MixedModels);
    EXPECT_TRUE(outcome.told);
    EXPECT_EQ(m_ui.Count(Shown::ReorderDialog), 0);
    EXPECT_EQ(m_ui.Count(Shown::SaveDialog), 0);
    ASSERT_EQ(m_ui.Tells().size(), 1);
    EXPECT_TRUE(m_ui.Tells().front().contains(PathOf("in/4.syx")));
    EXPECT_TRUE(m_ui.Tells().front().contains(QStringLiteral("32 data blocks")));
    EXPECT_EQ(NamesIn(PathOf("")), std::vector<std::string>{"in"});
}

// A preset of the other model that is damaged is left out for its own fault, not taken
// rewritten and not told as of another model.
TEST_F(ConvertedBuildTest, ADamagedPresetOfTheOtherModelIsLeftOutForItsFault) {
    const QStringList files = PutMixedFolder();
    Bytes damaged = XlPreset("Damaged", kXl, 43);
    damaged[12 + 5 * 202 + 30] ^= 0x01; // a value of data block 5; its check byte as it was
    const QString damagedPath = Put("in/4.syx", damaged);
    m_doc.ConvertPresetsTo(kXlPlus);
    const WorkflowOutcome outcome = BuildInto(PathOf("bank.syx"));

    ASSERT_EQ(outcome.kind, WorkflowOutcome::Kind::Done);
    EXPECT_EQ(ReadBytes(PathOf("bank.syx")),
              fixtures::Concat({XlPreset("Clean", kXlPlus, 0), XlPreset("Crunch", kXlPlus, 1),
                                XlPreset("Lead", kXlPlus, 2)}));
    EXPECT_EQ(ReadBytes(damagedPath), damaged);
    ASSERT_EQ(m_ui.Tells().size(), 1);
    EXPECT_EQ(m_ui.Tells().front(),
              WorkflowTexts::NotAWholePreset(
                  damagedPath, WorkflowTexts::PresetFaultText(sysex::PresetFault::WrongCheckByte)));
}

} // namespace
