// The bank a folder is built for: its model, the bank letter, the fill of the other cut, and
// what is refused before anything is written.
#include "WorkflowTest.h"
#include "sysex/EmptyPreset.h"

#include <QFileInfo>

namespace {

// Fixture for choosing the bank: it puts presets of a chosen model into a folder and drives a
// whole OpenPath with scripted answers, keeping the last outcome in m_outcome so each test can
// check why nothing was saved.
class BankChoiceTest : public WorkflowTest {
protected:
    // count presets of the model in the folder, named "P0", "P1", ...; gives their paths.
    QStringList PutModelPresets(const std::string& folder, int count, uint8_t model) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            // Axe-Fx II presets take the default shape with only a name; XL and XL+ presets come
            // from fixtures::XlPreset with the model byte asked for.
            fixtures::PresetShape shape =
                model == sysex::kModelAxeFx2
                    ? fixtures::PresetShape{.name = "P" + std::to_string(i)}
                    : fixtures::XlPreset("P" + std::to_string(i), model);
            // Every input file carries slot 0x55 of bank index 2, a location the build has to
            // overwrite with the slot and bank it chooses, so bytes copied without renumbering
            // would fail the slot check.
            shape.presetNumber = 0x55;
            shape.bankIndex = 2;
            paths.append(
                Put(folder + "/" + std::to_string(i) + ".syx", fixtures::MakePreset(shape)));
        }
        return paths;
    }
    // Builds the folder with the answer; the saved bank, or none when nothing was saved.
    std::optional<Bytes> Build(int bankIndex, bool fill) {
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        m_ui.reorderBankIndex = bankIndex;
        m_ui.reorderFill = fill;
        m_ui.saveAnswers.push_back(PathOf("out.syx"));
        m_outcome = m_doc.OpenPath(PathOf("in"));
        // Whether out.syx exists, not the outcome kind, decides the result, so a refusal or a
        // cancel gives nullopt while m_outcome still holds the reason.
        if (!QFileInfo::exists(PathOf("out.syx")))
            return std::nullopt;
        return ReadBytes(PathOf("out.syx"));
    }

    // Filled by Build; read only after Build has run.
    WorkflowOutcome m_outcome;
};

// One row of the parameterised test: the model and number of input presets, the bank and fill
// chosen in the dialog, and what the saved bank must hold.
struct BankCase {
    const char* name;
    uint8_t model;
    int presets;
    int bankIndex;
    bool fill;
    int slotsInBank;      // presets and empty presets the bank holds
    bool partialNoteSaid; // the status says the model has no empty preset
};

class BankCaseTest : public BankChoiceTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankCaseTest, EverySlotIsNumberedForTheChosenBank) {
    const BankCase& row = GetParam();
    const QStringList paths = PutModelPresets("in", row.presets, row.model);

    const std::optional<Bytes> bank = Build(row.bankIndex, row.fill);

    ASSERT_TRUE(bank) << static_cast<int>(m_outcome.kind);
    ASSERT_EQ(m_ui.reorderRequests.size(), 1u);
    const ReorderRequest& request = m_ui.reorderRequests.front();
    EXPECT_EQ(request.modelByte, row.model);
    // The reorder request offers 3 banks (A to C) for the Axe-Fx II and 6 (A to F) for the XL
    // models, and offers the fill with empty presets only for the Axe-Fx II.
    EXPECT_EQ(request.bankCount, row.model == sysex::kModelAxeFx2 ? 3 : 6);
    EXPECT_EQ(request.fillAvailable, row.model == sysex::kModelAxeFx2);
    ASSERT_EQ(request.presets.size(), static_cast<size_t>(row.presets));
    EXPECT_EQ(request.presets.front().storedName, "P0");
    EXPECT_EQ(request.presets.front().modelByte, row.model);

    // CutBank splits the saved bytes back into presets; their count is 128 only when the Axe-Fx II
    // fills, otherwise just the input presets, as in AxeFx2BankBPartial with 3 presets giving 3
    // slots.
    const std::vector<sysex::t_preset> cut = sysex::CutBank(*bank);
    ASSERT_EQ(cut.size(), static_cast<size_t>(row.slotsInBank));
    for (size_t slot = 0; slot < cut.size(); ++slot) {
        SCOPED_TRACE(slot);
        const std::span<const uint8_t> bytes = cut[slot].Bytes();
        const sysex::t_preset_location where = sysex::PresetLocationOf(bytes);
        EXPECT_EQ(where.kind, sysex::t_preset_location::Kind::Slot);
        EXPECT_EQ(where.bankIndex, row.bankIndex);
        EXPECT_EQ(where.slot, slot);
        // Byte 10 is the check byte over the first ten header bytes, so it must be computed again
        // once the slot and bank bytes change.
        EXPECT_EQ(bytes[10], sysex::CheckByte(bytes.first(10)));
        EXPECT_EQ(bytes[sysex::kModelByteOffset], row.model);
        // Slots below the preset count hold the input files in folder order, each equal to its
        // file renumbered to that slot and the chosen bank; the slots after them hold the empty
        // preset.
        if (slot < static_cast<size_t>(row.presets)) {
            Bytes expected = ReadBytes(paths[static_cast<qsizetype>(slot)]);
            sysex::RenumberPreset(expected, static_cast<uint8_t>(slot),
                                  static_cast<uint8_t>(row.bankIndex));
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()));
        } else {
            EXPECT_EQ(bytes.size(), sysex::kEmptyPresetSize);
        }
    }
    const QString saved = "Bank saved to " + PathOf("out.syx");
    const QString modelName = row.model == sysex::kModelXl ? "XL" : "XL+";
    // The partial note is expected only for the XL rows: XlBankFAlwaysPartial with 2 presets ends
    // in "the bank holds just its 2 presets.", while an Axe-Fx II bank built without fill gets the
    // plain saved line.
    EXPECT_EQ(m_ui.LastStatusText(), row.partialNoteSaid
                                         ? saved + "\nNo empty preset is carried for the " +
                                               modelName + ": the bank holds just its " +
                                               QString::number(row.presets) + " presets."
                                         : saved);
    // After the save the document shows no question; the test leaves any follow-up to whatever
    // receives m_outcome.
    EXPECT_EQ(m_ui.Count(Shown::Question), 0); // what follows a save is the face's to offer
    // The outcome says what was saved, for the face to offer.
    ASSERT_TRUE(m_outcome.saved);
    EXPECT_TRUE(m_outcome.told);
    EXPECT_EQ(m_outcome.saved->path, PathOf("out.syx"));
    EXPECT_EQ(m_outcome.saved->modelByte, row.model);
    EXPECT_EQ(m_outcome.saved->bankIndex, row.bankIndex);
    // Partial() follows partialNoteSaid, so the unfilled Axe-Fx II bank of 3 presets does not
    // count as partial here.
    EXPECT_EQ(m_outcome.saved->Partial(), row.partialNoteSaid);
    if (row.partialNoteSaid) {
        EXPECT_EQ(m_outcome.saved->partialPresets, row.presets);
    }
}

// clang-format off
const BankCase kBankCases[] = {
    {"AxeFx2BankAFull",     sysex::kModelAxeFx2, 3, 0, true,  128, false},
    {"AxeFx2BankCFull",     sysex::kModelAxeFx2, 3, 2, true,  128, false},
    {"AxeFx2BankBPartial",  sysex::kModelAxeFx2, 3, 1, false, 3,   false},
    {"XlBankFAlwaysPartial", sysex::kModelXl,    2, 5, true,  2,   true},
    {"XlPlusBankDPartial",  sysex::kModelXlPlus, 4, 3, false, 4,   true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Banks, BankCaseTest, ::testing::ValuesIn(kBankCases),
                         [](const auto& row) { return std::string(row.param.name); });

// With bank index 0 and fill on, the saved file equals what the fixture builds from the two files
// in order.
TEST_F(BankChoiceTest, TheDefaultBuildIsBankAWithEmptyPresets) {
    const QStringList paths = PutPresets("in", 2);

    const std::optional<Bytes> bank = Build(0, true);

    ASSERT_TRUE(bank);
    EXPECT_EQ(*bank, fixtures::BuiltBank({ReadBytes(paths[0]), ReadBytes(paths[1])}));
    // Bank A gets no letter in the proposed file name.
    EXPECT_EQ(m_ui.saveRequests.front().fileName, "bank.syx");
}

TEST_F(BankChoiceTest, TheSaveDialogProposesTheBanksLetter) {
    const struct {
        int bankIndex;
        const char* fileName;
    } kCases[] = {{0, "bank.syx"}, {1, "bank-B.syx"}, {2, "bank-C.syx"}};
    PutPresets("in", 1);
    for (const auto& row : kCases) {
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        m_ui.reorderBankIndex = row.bankIndex;
        // A nullopt save answer cancels the save dialog, so nothing is written and the same folder
        // serves every row; each row queues fresh answers because each OpenPath uses one of each.
        m_ui.saveAnswers.push_back(std::nullopt);
        EXPECT_EQ(m_doc.OpenPath(PathOf("in")).kind, WorkflowOutcome::Kind::Cancelled);
        EXPECT_EQ(m_ui.saveRequests.back().fileName, row.fileName);
    }
}

// Each bank index is one past the model's last bank: 3 is D for the Axe-Fx II, 6 is G for the XL.
TEST_F(BankChoiceTest, ABankTheModelDoesNotHaveWritesNothing) {
    const struct {
        const char* name;
        uint8_t model;
        int bankIndex;
        const char* reason;
    } kCases[] = {
        {"AxeFx2BankD", sysex::kModelAxeFx2, 3, "bank D: the Axe-Fx II has banks A to C"},
        {"XlBankG", sysex::kModelXl, 6, "bank G: the XL has banks A to F"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        // A fresh temporary folder, scripted UI and document for each row keep answers and files
        // from carrying over between rows.
        fixtures::TempDir temp;
        ScriptedUiServices ui;
        CKestruneDoc doc(ui, ui);
        const QString folder = ToQString(temp.Path() / "in");
        fixtures::PresetShape shape = row.model == sysex::kModelAxeFx2
                                          ? fixtures::PresetShape{.name = "One"}
                                          : fixtures::XlPreset("One", row.model);
        std::filesystem::create_directories(temp.Path() / "in");
        fixtures::WriteFile(temp.Path() / "in" / "one.syx", fixtures::MakePreset(shape));
        ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        ui.reorderBankIndex = row.bankIndex;

        const WorkflowOutcome outcome = doc.OpenPath(folder);

        // The refusal comes after the reorder dialog and before any save dialog, with the reason
        // naming the bank and the model's range.
        EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::BankNotOfModel);
        EXPECT_EQ(outcome.reason, row.reason);
        EXPECT_EQ(outcome.path, folder);
        EXPECT_EQ(ui.Count(Shown::SaveDialog), 0);
        // The temporary folder still holds only in/, so no bank file was written.
        EXPECT_EQ(NamesIn(ToQString(temp.Path())), std::vector<std::string>{"in"});
    }
}

// Three subfolders of one model each; the build is refused before the reorder dialog opens.
TEST_F(BankChoiceTest, PresetsOfTwoModelsAreRefusedBeforeTheReorderDialog) {
    PutModelPresets("in/a", 3, sysex::kModelAxeFx2);
    PutModelPresets("in/b", 2, sysex::kModelXlPlus);
    PutModelPresets("in/c", 1, sysex::kModelXl);

    EXPECT_FALSE(Build(0, true));

    EXPECT_EQ(m_outcome.kind, WorkflowOutcome::Kind::MixedModels);
    EXPECT_EQ(m_ui.Count(Shown::ReorderDialog), 0);
    EXPECT_EQ(m_ui.Count(Shown::SaveDialog), 0);
    // The warning gives each model with its preset count, a singular "preset" for one, and the
    // first path found for it.
    EXPECT_EQ(m_ui.Texts(Shown::Warning),
              QStringList("The presets are of more than one model, and a bank holds presets of "
                          "one model only:\n3 Axe-Fx II presets, such as " +
                          PathOf("in/a/0.syx") + "\n2 XL+ presets, such as " +
                          PathOf("in/b/0.syx") + "\n1 XL preset, such as " + PathOf("in/c/0.syx")));
    // No paths are kept after the refusal.
    EXPECT_TRUE(m_doc.PresetPaths().isEmpty());
}

// A folder with no presets leads to a question, not the reorder dialog; answering Cancel writes
// nothing and leaves the status at the drop prompt.
TEST_F(BankChoiceTest, AnEmptyFolderAsksBeforeBuildingABankOfEmptyPresets) {
    MakeFolder("in");
    m_ui.emptyBankAnswers.push_back(EmptyBank::Cancel);

    const WorkflowOutcome outcome = m_doc.OpenPath(PathOf("in"));

    EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::Cancelled);
    EXPECT_EQ(m_ui.Texts(Shown::Question),
              QStringList("The folder holds no presets. Build a bank of 128 empty presets?"));
    EXPECT_EQ(m_ui.Count(Shown::ReorderDialog), 0);
    EXPECT_EQ(m_ui.LastStatusText(), "Drag && drop a folder containing your presets here !");
    EXPECT_EQ(NamesIn(PathOf("")), std::vector<std::string>{"in"});
}

// A dropped file is not a folder: only a status line is shown, no dialog, and the outcome is
// NotABank.
TEST_F(BankChoiceTest, ADroppedSinglePresetSaysToDropItsFolder) {
    const QString preset = Put("Rock & Roll.syx", Preset("Rock"));

    EXPECT_EQ(m_doc.OpenPath(preset).kind, WorkflowOutcome::Kind::NotABank);

    EXPECT_EQ(m_ui.Kinds(), std::vector<Shown>{Shown::StatusText});
    // The status text doubles each '&' of the file name, as the drop prompt above does.
    EXPECT_EQ(m_ui.LastStatusText(), "Rock && Roll.syx is a single preset: drop the folder that "
                                     "holds it to build a bank.");
}

} // namespace
