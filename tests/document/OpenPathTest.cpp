// The open handler: which workflow a path gets, and every way the build-a-bank workflow ends.
#include "WorkflowTest.h"

#include <QFileInfo>
#include <functional>

namespace {

// Two presets back to back, which the dispatch rows expect to go to extraction when the name ends
// in .syx.
Bytes SmallBank() {
    return fixtures::Concat({WorkflowTest::Preset("A"), WorkflowTest::Preset("B")});
}

class OpenPathTest : public WorkflowTest {};

// What the open handler made of a path.
enum class Dispatch {
    Nothing,
    DefaultPrompt,
    SinglePrompt,
    OtherDumpPrompt,
    Extraction,
    BuildBank,
    // Anything DispatchSeen does not recognise; none of the rows expects it.
    Other
};

// A row holds its label, a maker that lays one item in the temporary folder and returns the path
// to hand over, and the expected dispatch.
struct DispatchCase {
    const char* name;
    std::function<QString(WorkflowTest&)> make;
    Dispatch expected;
};

// Each row makes one item in the temporary folder and hands its path over.
class OpenPathDispatchTest : public OpenPathTest,
                             public ::testing::WithParamInterface<DispatchCase> {};

// Tells the workflow from the first recorded event. The folder browser means extraction and the
// parsing text means a build, whatever follows. The three prompts count only when they are the
// single event, and no event at all means nothing was done.
Dispatch DispatchSeen(const ScriptedUiServices& ui) {
    if (ui.events.empty())
        return Dispatch::Nothing;
    const ScriptedUiServices::Event& first = ui.events.front();
    if (first.kind == Shown::FolderBrowser)
        return Dispatch::Extraction;
    if (first.kind == Shown::StatusText &&
        first.text == "Parsing folder and subfolders\nPlease wait...")
        return Dispatch::BuildBank;
    // The expected prompt texts double the ampersand, as status texts do elsewhere.
    if (ui.events.size() == 1 && first.kind == Shown::StatusText &&
        first.text == "Drag && drop a folder containing presets\n or a bank file for extracting "
                      "its presets !")
        return Dispatch::DefaultPrompt;
    if (ui.events.size() == 1 && first.kind == Shown::StatusText &&
        first.text.endsWith(" is a single preset: drop the folder that holds it to build a bank."))
        return Dispatch::SinglePrompt;
    if (ui.events.size() == 1 && first.kind == Shown::StatusText &&
        first.text.endsWith("; only a bank is cut into presets."))
        return Dispatch::OtherDumpPrompt;
    return Dispatch::Other;
}

// All three possible stops are queued up front, so whichever workflow runs ends early without
// success. No folder answer ends an extraction, Cancel ends Reorder, and Build carries an empty
// folder past its question. Because every row fails, the current path must stay empty.
TEST_P(OpenPathDispatchTest, HandsThePathToItsWorkflow) {
    const DispatchCase& row = GetParam();
    const QString path = row.make(*this);
    m_ui.folderAnswers.push_back(std::nullopt); // an extraction ends at the folder browser
    m_ui.reorderAnswers.push_back(ScriptedUiServices::Cancel()); // a build ends at the Reorder step
    m_ui.emptyBankAnswers.push_back(EmptyBank::Build); // an empty folder goes on to Reorder

    EXPECT_FALSE(m_doc.OpenPath(path).Succeeded());
    // The rows show the suffix is matched case-insensitively and must end the name exactly, so
    // "bank.syx " and "bank.syx.bak" only prompt. Links are followed, and the content decides
    // between bank, single preset and other dumps. A cab dump is named as such only under .syx.
    EXPECT_EQ(DispatchSeen(m_ui), row.expected);
    EXPECT_TRUE(m_doc.CurrentPath().isEmpty());
}

// clang-format off
const DispatchCase kDispatchCases[] = {
    {"NothingThere",        [](WorkflowTest& t) { return t.PathOf("missing.syx"); },                        Dispatch::Nothing},
    {"DanglingLink",        [](WorkflowTest& t) { return t.MakeLink("gone.syx", "nowhere.syx"); },          Dispatch::Nothing},
    {"BankLowerCase",       [](WorkflowTest& t) { return t.Put("bank.syx", SmallBank()); },                 Dispatch::Extraction},
    {"BankCapitals",        [](WorkflowTest& t) { return t.Put("BANK.SYX", SmallBank()); },                 Dispatch::Extraction},
    {"BankMixedCase",       [](WorkflowTest& t) { return t.Put("bank.Syx", SmallBank()); },                 Dispatch::Extraction},
    {"BankNamedOnlySyx",    [](WorkflowTest& t) { return t.Put(".syx", SmallBank()); },                     Dispatch::Extraction},
    {"BankThroughLink",     [](WorkflowTest& t) { t.Put("real.bin", SmallBank()); return t.MakeLink("link.syx", "real.bin"); },         Dispatch::Extraction},
    {"BankNamedSyxBak",     [](WorkflowTest& t) { return t.Put("bank.syx.bak", SmallBank()); },             Dispatch::DefaultPrompt},
    {"BankNamedSyxBlank",   [](WorkflowTest& t) { return t.Put("bank.syx ", SmallBank()); },                Dispatch::DefaultPrompt},
    {"BankNamedSy",         [](WorkflowTest& t) { return t.Put("bank.sy", SmallBank()); },                  Dispatch::DefaultPrompt},
    {"SinglePresetSyx",     [](WorkflowTest& t) { return t.Put("one.syx", WorkflowTest::Preset("One")); }, Dispatch::SinglePrompt},
    {"SinglePresetCapitals", [](WorkflowTest& t) { return t.Put("ONE.SYX", WorkflowTest::Preset("One")); }, Dispatch::SinglePrompt},
    {"OtherDumpSyx",        [](WorkflowTest& t) { return t.Put("ir.syx", fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A}, 9000)); }, Dispatch::DefaultPrompt},
    {"CabDumpSyx",          [](WorkflowTest& t) { return t.Put("ir.syx", fixtures::MakeCabDump("Room")); },  Dispatch::OtherDumpPrompt},
    {"CabDumpNotSyx",       [](WorkflowTest& t) { return t.Put("ir.bin", fixtures::MakeCabDump("Room")); },  Dispatch::DefaultPrompt},
    {"FirstGenerationSyx",  [](WorkflowTest& t) { return t.Put("std.syx", fixtures::FirstGenerationBank()); }, Dispatch::OtherDumpPrompt},
    {"EmptyFileSyx",        [](WorkflowTest& t) { return t.Put("empty.syx", {}); },                         Dispatch::DefaultPrompt},
    {"FifoNamedSyx",        [](WorkflowTest& t) { return t.MakeFifo("x.syx"); },                            Dispatch::DefaultPrompt},
    {"FolderNamedSyx",      [](WorkflowTest& t) { return t.MakeFolder("x.syx"); },                          Dispatch::BuildBank},
    {"LinkToFolder",        [](WorkflowTest& t) { t.MakeFolder("real"); return t.MakeLink("folder", "real"); },               Dispatch::BuildBank},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, OpenPathDispatchTest, ::testing::ValuesIn(kDispatchCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Three presets are put in the order third, first, second by the Reorder answer and saved to
// bank.syx. The event kinds must come in exactly the listed sequence, and the saved bank must
// equal the fixture's bank in that order. Afterwards the preset list is empty and the current path
// is the folder.
TEST_F(OpenPathTest, TypicalBuildShowsEachStepAndSavesTheBank) {
    const QStringList presets = PutPresets("in", 3);
    const QString bank = PathOf("bank.syx");
    m_ui.reorderAnswers.push_back(
        ScriptedUiServices::OkWithOrder({presets[2], presets[0], presets[1]}));
    m_ui.saveAnswers.push_back(bank);

    const WorkflowOutcome outcome = m_doc.OpenPath(PathOf("in"));
    ASSERT_TRUE(outcome.Succeeded());

    // The offer to open the saved bank is the app's (AfterSaveTest); the document only says
    // what it saved.
    const std::vector<Shown> expected{Shown::StatusText, Shown::StatusText, Shown::ReorderDialog,
                                      Shown::SaveDialog, Shown::StatusText};
    EXPECT_EQ(m_ui.Kinds(), expected);
    EXPECT_EQ(
        m_ui.Texts(Shown::StatusText),
        QStringList({"Parsing folder and subfolders\nPlease wait...",
                     "The folder and its subfolders contain 3 presets", "Bank saved to " + bank}));
    ASSERT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.saved->path, bank);
    EXPECT_EQ(outcome.saved->modelByte, 0x03);
    EXPECT_EQ(outcome.saved->bankIndex, 0);
    EXPECT_FALSE(outcome.saved->Partial());
    EXPECT_EQ(ReadBytes(bank), fixtures::BuiltBank({ReadBytes(presets[2]), ReadBytes(presets[0]),
                                                    ReadBytes(presets[1])}));
    EXPECT_TRUE(m_doc.PresetPaths().isEmpty());
    EXPECT_EQ(m_doc.CurrentPath(), PathOf("in"));
}

// Both the file name and the cab name carry an ampersand, and each is doubled in the status text.
TEST_F(OpenPathTest, ADroppedCabIsToldForWhatItIs) {
    const QString cab = Put("Room & Hall.syx", fixtures::MakeCabDump("Room & Hall", 0x7F, 6));

    const WorkflowOutcome outcome = m_doc.OpenPath(cab);

    EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::NotABank);
    EXPECT_EQ(
        m_ui.Texts(Shown::StatusText),
        QStringList("Room && Hall.syx is a cab (IR) dump, \"Room && Hall\" (the current cab slot); "
                    "only a bank is cut into presets."));
}

// An empty folder is built anyway, passed through Reorder unchanged and cancelled at the save
// dialog, only to capture the one request. The request must start in the dropped folder, propose
// bank.syx with the syx suffix and the .syx filter, and ask before overwriting.
TEST_F(OpenPathTest, SaveDialogProposesBankSyxInTheDroppedFolder) {
    MakeFolder("in");
    m_ui.emptyBankAnswers.push_back(EmptyBank::Build);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    m_ui.saveAnswers.push_back(std::nullopt);

    EXPECT_FALSE(m_doc.OpenPath(PathOf("in")).Succeeded());

    ASSERT_EQ(m_ui.saveRequests.size(), 1u);
    const SaveFileRequest& request = m_ui.saveRequests.front();
    EXPECT_EQ(request.initialFolder, PathOf("in"));
    EXPECT_EQ(request.fileName, "bank.syx");
    EXPECT_EQ(request.defaultSuffix, "syx");
    EXPECT_EQ(request.filter, "Sysex Files (*.syx)");
    EXPECT_TRUE(request.confirmOverwrite);
}

// With no presets, the workflow asks whether to build empty presets. The Reorder dialog gets an
// empty list, and the saved bank is 830336 bytes, equal to the fixture's bank built from no
// presets.
TEST_F(OpenPathTest, EmptyFolderOffersABankOfEmptyPresets) {
    MakeFolder("in");
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    m_ui.saveAnswers.push_back(PathOf("out.syx"));
    m_ui.emptyBankAnswers.push_back(EmptyBank::Build);

    EXPECT_TRUE(m_doc.OpenPath(PathOf("in")).Succeeded());

    EXPECT_EQ(m_ui.Texts(Shown::StatusText)[1], "The folder and its subfolders contain 0 presets");
    EXPECT_EQ(m_ui.Texts(Shown::Question).front(),
              "The folder holds no presets. Build a bank of 128 empty presets?");
    ASSERT_EQ(m_ui.reorderInputs.size(), 1u);
    EXPECT_TRUE(m_ui.reorderInputs.front().isEmpty());
    const Bytes bank = ReadBytes(PathOf("out.syx"));
    EXPECT_EQ(bank.size(), 830336u);
    EXPECT_EQ(bank, fixtures::BuiltBank({}));
}

// 128 is the boundary: it fits, so no first-128 question is asked, while 129 below does ask.
TEST_F(OpenPathTest, ExactlyOneHundredTwentyEightPresetsAskNoQuestion) {
    const QStringList presets = PutPresets("in", 128);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    m_ui.saveAnswers.push_back(PathOf("out.syx"));

    EXPECT_TRUE(m_doc.OpenPath(PathOf("in")).Succeeded());

    // None at all: the offer to open the written bank is the app's.
    EXPECT_EQ(m_ui.Count(Shown::Question), 0);
    std::vector<Bytes> expected;
    for (const QString& preset : presets)
        expected.push_back(ReadBytes(preset));
    EXPECT_EQ(ReadBytes(PathOf("out.syx")), fixtures::BuiltBank(expected));
}

// Cancel at the first-128 question ends the build before Reorder. It puts back the folder prompt
// and leaves the preset list empty.
TEST_F(OpenPathTest, NoToTheFirst128QuestionEmptiesTheList) {
    PutPresets("in", 129);

    m_ui.keepFirst128Answers.push_back(KeepFirst128::Cancel);
    EXPECT_FALSE(m_doc.OpenPath(PathOf("in")).Succeeded());

    EXPECT_EQ(m_ui.Texts(Shown::Question),
              QStringList("The folder and its subfolders contain 129 presets\nWould you like to "
                          "create the bank with the first 128 presets only ?"));
    EXPECT_EQ(m_ui.LastStatusText(), "Drag && drop a folder containing your presets here !");
    EXPECT_EQ(m_ui.Count(Shown::ReorderDialog), 0);
    EXPECT_TRUE(m_doc.PresetPaths().isEmpty());
}

// With Keep and the order left as shown, the saved bank holds the presets at indices 0 to 127, so
// the 129th is the one left out.
TEST_F(OpenPathTest, YesToTheFirst128QuestionBuildsFromTheFirst128) {
    const QStringList presets = PutPresets("in", 129);
    m_ui.keepFirst128Answers.push_back(KeepFirst128::Keep);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    m_ui.saveAnswers.push_back(PathOf("out.syx"));

    EXPECT_TRUE(m_doc.OpenPath(PathOf("in")).Succeeded());

    ASSERT_EQ(m_ui.reorderInputs.size(), 1u);
    EXPECT_EQ(m_ui.reorderInputs.front(), presets);
    std::vector<Bytes> expected;
    for (qsizetype i = 0; i < 128; ++i)
        expected.push_back(ReadBytes(presets[i]));
    EXPECT_EQ(ReadBytes(PathOf("out.syx")), fixtures::BuiltBank(expected));
}

// The rows of the build-a-bank workflow that end in failure after the count was shown: each
// leaves the count text, writes no file, and tells why only when the bank could not be created.
struct EarlyEndCase {
    const char* name;
    // When this is null, the test uses OkWithOrder with the first two presets swapped and the
    // third dropped.
    ScriptedUiServices::ReorderAnswer reorder;
    bool answerSave;       // whether the save dialog is reached and answered
    const char* saveTo;    // relative to the temporary folder; nullptr for Cancel
    bool listKeepsTheScan; // else: as the Reorder dialog left it
    const char* reason;    // the reason the warning gives; nullptr: no warning
    WorkflowOutcome::Kind outcome;
};

class BuildEndsEarlyTest : public OpenPathTest,
                           public ::testing::WithParamInterface<EarlyEndCase> {};

// Every row stops after the count text, which stays the last status text, and no question is
// asked. A warning appears only for a write failure, and it then names the target and the system's
// reason.
TEST_P(BuildEndsEarlyTest, LeavesTheCountTextAndWritesNothing) {
    const EarlyEndCase& row = GetParam();
    const QStringList presets = PutPresets("in", 3);
    const QStringList reordered{presets[1], presets[0]};
    m_ui.reorderAnswers.push_back(row.reorder ? row.reorder
                                              : ScriptedUiServices::OkWithOrder(reordered));
    if (row.answerSave)
        m_ui.saveAnswers.push_back(row.saveTo ? std::optional(PathOf(row.saveTo)) : std::nullopt);
    // A snapshot of the temporary folder's entries, compared at the end to show that no file was
    // created there.
    const std::vector<std::string> before = NamesIn(PathOf(""));

    const WorkflowOutcome outcome = m_doc.OpenPath(PathOf("in"));

    EXPECT_EQ(outcome.kind, row.outcome);
    EXPECT_EQ(m_ui.LastStatusText(), "The folder and its subfolders contain 3 presets");
    EXPECT_EQ(m_ui.Count(Shown::Question), 0);
    if (row.reason) {
        const QString target = PathOf(row.saveTo);
        EXPECT_EQ(m_ui.Texts(Shown::Warning),
                  QStringList("Could not write to file " + target + "\n" + row.reason));
        EXPECT_EQ(outcome.path, target);
        EXPECT_EQ(outcome.reason, row.reason);
    } else {
        EXPECT_EQ(m_ui.Count(Shown::Warning), 0);
    }
    EXPECT_EQ(m_ui.Count(Shown::SaveDialog), row.answerSave ? 1 : 0);
    // A Reorder cancel keeps the scanned list of three. Once Reorder said OK, the list is the
    // two-entry order it gave, even when saving then fails.
    EXPECT_EQ(m_doc.PresetPaths(), row.listKeepsTheScan ? presets : reordered);
    EXPECT_EQ(NamesIn(PathOf("")), before);
    EXPECT_TRUE(m_doc.CurrentPath().isEmpty());
}

// clang-format off
const EarlyEndCase kEarlyEndCases[] = {
    {"ReorderCancelled",     ScriptedUiServices::Cancel(), false, nullptr,            true,  nullptr,                     WorkflowOutcome::Kind::Cancelled},
    {"SaveCancelled",        nullptr,                  true,  nullptr,            false, nullptr,                     WorkflowOutcome::Kind::Cancelled},
    {"SaveFolderMissing",    nullptr,                  true,  "missing/bank.syx", false, "No such file or directory", WorkflowOutcome::Kind::CouldNotWrite},
    {"SaveTargetIsAFolder",  nullptr,                  true,  "in",               false, "Is a directory",            WorkflowOutcome::Kind::CouldNotWrite},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Outcomes, BuildEndsEarlyTest, ::testing::ValuesIn(kEarlyEndCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Cancelling Reorder ends the build before any preset file's content is read, so readCalls stays
// at 0.
TEST_F(OpenPathTest, ReorderCancelOpensNoPresetFile) {
    PutPresets("in", 3);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::Cancel());

    EXPECT_FALSE(m_doc.OpenPath(PathOf("in")).Succeeded());

    EXPECT_EQ(m_io.readCalls, 0);
    EXPECT_EQ(m_ui.Count(Shown::SaveDialog), 0);
}

// The answers for both workflows are queued before either runs, and each workflow takes only from
// its own queues. The current path ends as the bank, the last path handled.
TEST_F(OpenPathTest, FolderThenBankRunBothWorkflowsInTurn) {
    PutPresets("in", 2);
    const QString bank = Put("bank.syx", SmallBank());
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    m_ui.saveAnswers.push_back(PathOf("built.syx"));
    m_ui.folderAnswers.push_back(MakeFolder("out"));

    EXPECT_TRUE(m_doc.OpenPath(PathOf("in")).Succeeded());
    EXPECT_TRUE(m_doc.OpenPath(bank).Succeeded());

    EXPECT_EQ(m_ui.LastStatusText(), "Successfully wrote 2 presets to " + PathOf("out"));
    EXPECT_EQ(NamesIn(PathOf("out")), (std::vector<std::string>{"000 - A.syx", "001 - B.syx"}));
    EXPECT_TRUE(QFileInfo::exists(PathOf("built.syx")));
    EXPECT_EQ(m_doc.CurrentPath(), bank);
}

// Two rounds of answers are queued. Dropping the same folder twice runs Reorder twice and writes
// identical banks, so the first run leaves nothing that changes the second.
TEST_F(OpenPathTest, ThePathHandedOverAgainRunsItsWorkflowAgain) {
    PutPresets("in", 1);
    for (const char* target : {"first.syx", "second.syx"}) {
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        m_ui.saveAnswers.push_back(PathOf(target));
    }

    EXPECT_TRUE(m_doc.OpenPath(PathOf("in")).Succeeded());
    EXPECT_TRUE(m_doc.OpenPath(PathOf("in")).Succeeded());

    EXPECT_EQ(ReadBytes(PathOf("first.syx")), ReadBytes(PathOf("second.syx")));
    EXPECT_EQ(m_ui.Count(Shown::ReorderDialog), 2);
}

// BeginNewDocument clears whatever path was current, while the scanned list of one preset, kept
// from the cancelled Reorder, stays.
TEST_F(OpenPathTest, NewDocumentForgetsThePathOnly) {
    PutPresets("in", 1);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::Cancel());
    m_doc.SetCurrentPath(PathOf("earlier.syx"));
    EXPECT_FALSE(m_doc.OpenPath(PathOf("in")).Succeeded());

    EXPECT_TRUE(m_doc.BeginNewDocument());

    EXPECT_TRUE(m_doc.CurrentPath().isEmpty());
    EXPECT_EQ(m_doc.PresetPaths().size(), 1);
}

} // namespace
