// Bank extraction: one numbered, named file a preset, exactly the bank's bytes, nothing partial
// and nothing outside the chosen folder.
#include "WorkflowTest.h"
#include "document/WorkflowTexts.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Fixture for the extraction workflow. ExtractTo runs a whole extraction through OpenPath, and
// JoinedFiles lets a test check that the files written add up to the bank byte for byte.
class ExtractBankTest : public WorkflowTest {
protected:
    // Hands the bank over and answers the folder browser with the folder.
    bool ExtractTo(const QString& bank, const QString& folder) {
        // The answer is queued before OpenPath because the folder browser takes it from the front
        // of this queue during the call.
        m_ui.folderAnswers.push_back(folder);
        // Gives false as soon as any one preset file fails, even though the other files are still
        // written, as AFolderUnderTheNameFailsThatFileOnly shows.
        return m_doc.OpenPath(bank).Succeeded();
    }
    // The files in the folder laid end to end in the order of their numbers.
    static Bytes JoinedFiles(const QString& folder) {
        // Joined in file-number order and compared with the bank, the files show that no byte was
        // lost, doubled or moved between records.
        std::vector<Bytes> contents;
        for (const std::string& name : NamesIn(folder))
            contents.push_back(ReadBytes(folder + "/" + QString::fromStdString(name)));
        return fixtures::Concat(contents);
    }
};

// The bank is Clean, Crunch, Clean. File numbers follow each preset's position in the bank (000 to
// 002), not the preset number 5 stored in Crunch. A successful extraction makes the bank the
// current path.
TEST_F(ExtractBankTest, WritesOneNumberedFileAPresetAndSaysSo) {
    const Bytes a = Preset("Clean");
    const Bytes b = fixtures::MakePreset({.name = "Crunch", .dataBlocks = 20, .presetNumber = 5});
    const Bytes bank = fixtures::Concat({a, b, a});
    const QString path = Put("bank.syx", bank);
    const QString out = MakeFolder("out");

    ASSERT_TRUE(ExtractTo(path, out));

    EXPECT_EQ(m_ui.Texts(Shown::FolderBrowser),
              QStringList("Choose the folder you want the presets extracted to"));
    EXPECT_EQ(NamesIn(out),
              (std::vector<std::string>{"000 - Clean.syx", "001 - Crunch.syx", "002 - Clean.syx"}));
    EXPECT_EQ(ReadBytes(out + "/001 - Crunch.syx"), b); // nothing renumbered
    // The three files give back the bank exactly, so nothing was added to any record.
    EXPECT_EQ(JoinedFiles(out), bank);
    EXPECT_EQ(m_ui.Texts(Shown::StatusText), QStringList("Successfully wrote 3 presets to " + out));
    EXPECT_EQ(m_doc.CurrentPath(), path);
}

struct NameCase {
    const char* name;
    std::string presetName;
    std::string fileName;
};

class ExtractedNameTest : public ExtractBankTest, public ::testing::WithParamInterface<NameCase> {};

// The tested name sits in the second preset, behind First, so its file is numbered 001. The rows
// show that the characters of the OnlyRemoved row are dropped while blanks, dots and ampersands
// are kept. A name emptied this way, or empty from the start, leaves only the number and the dash,
// as in "001 - .syx".
TEST_P(ExtractedNameTest, CleansTheNameForTheFile) {
    const NameCase& row = GetParam();
    const Bytes bank = fixtures::Concat({Preset("First"), Preset(row.presetName)});
    const QString out = MakeFolder("out");

    ASSERT_TRUE(ExtractTo(Put("bank.syx", bank), out));

    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"000 - First.syx", row.fileName}));
}

// clang-format off
const NameCase kNameCases[] = {
    {"RemovedCharacters",  "Lead/Crunch: Hot",     "001 - LeadCrunch Hot.syx"},
    {"OnlyRemoved",        "<>/\\:'\"|?*",         "001 - .syx"},
    {"LeadingBlanksKept",  "  Lead",               "001 -   Lead.syx"},
    {"DotsKept",           "..",                   "001 - ...syx"},
    {"AmpersandKept",      "Rock & Roll",          "001 - Rock & Roll.syx"},
    {"EmptyName",          "",                     "001 - .syx"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Names, ExtractedNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The bank is the preset's first six bytes followed by two whole presets. The expectations show a
// record ends where those opening bytes appear again. So the six bytes become an unnamed record of
// their own, and file 000 is a 6-byte "000 - .syx".
TEST_F(ExtractBankTest, TheSignatureRepeatedAtByteSixGivesASixByteFirstRecord) {
    const Bytes preset = Preset("Second");
    const Bytes bank =
        fixtures::Concat({Bytes(preset.begin(), preset.begin() + 6), preset, preset});
    const QString out = MakeFolder("out");

    ASSERT_TRUE(ExtractTo(Put("bank.syx", bank), out));

    const std::vector<std::string> names = NamesIn(out);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "000 - .syx");
    EXPECT_EQ(ReadBytes(out + "/000 - .syx").size(), 6u);
    EXPECT_EQ(JoinedFiles(out), bank);
}

// The opening bytes of a preset never appear a second time, so there is nothing to cut at. The
// whole input is one record, written unchanged.
TEST_F(ExtractBankTest, ABankWithoutARepeatIsOneFile) {
    const Bytes big = fixtures::MakePreset({.name = "Big", .dataBlocks = 41}); // 8305 bytes
    const QString out = MakeFolder("out");

    ASSERT_TRUE(ExtractTo(Put("big.syx", big), out));

    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"000 - Big.syx"});
    EXPECT_EQ(ReadBytes(out + "/000 - Big.syx"), big);
}

// 1001 copies of a 12-byte header make a 12012-byte bank of 1001 records. Numbers are padded to
// three digits and grow a fourth digit past 999, so the last file is "1000 - .syx".
TEST_F(ExtractBankTest, NumbersGrowPast999) {
    // 1001 bare header messages: a bank of 12-byte records.
    const Bytes preset = Preset("");
    const Bytes header(preset.begin(), preset.begin() + 12);
    const QString out = MakeFolder("out");

    ASSERT_TRUE(
        ExtractTo(Put("bank.syx", fixtures::Concat(std::vector<Bytes>(1001, header))), out));

    EXPECT_EQ(NamesIn(out).size(), 1001u);
    for (const char* name : {"000 - .syx", "099 - .syx", "999 - .syx", "1000 - .syx"})
        EXPECT_TRUE(fs::exists(ToPath(out + "/" + name))) << name;
}

// A preset of another model used to be glued to the preset before it.
TEST_F(ExtractBankTest, APresetOfAnotherModelIsAFileOfItsOwn) {
    // The middle preset differs only in its model byte. Each of the three still gets its own file
    // holding its own bytes.
    const Bytes model3 = Preset("Three");
    const Bytes model6 = fixtures::MakePreset({.name = "Six", .modelByte = 6});
    const QString out = MakeFolder("out");

    ASSERT_TRUE(ExtractTo(Put("bank.syx", fixtures::Concat({model3, model6, model3})), out));

    EXPECT_EQ(NamesIn(out),
              (std::vector<std::string>{"000 - Three.syx", "001 - Six.syx", "002 - Three.syx"}));
    EXPECT_EQ(ReadBytes(out + "/000 - Three.syx"), model3);
    EXPECT_EQ(ReadBytes(out + "/001 - Six.syx"), model6);
}

// The folder answer names a regular file, so every preset write fails. Each failure gets its own
// status text, in number order. The file keeps its one byte, and a failed extraction leaves the
// current path empty.
TEST_F(ExtractBankTest, AFolderThatCannotBeWrittenToFailsEveryFile) {
    const QString notAFolder = Put("file", Bytes{1});

    EXPECT_FALSE(
        ExtractTo(Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B")})), notAFolder));

    EXPECT_EQ(m_ui.Texts(Shown::StatusText),
              QStringList({"Could not write to file " + notAFolder + "/000 - A.syx",
                           "Could not write to file " + notAFolder + "/001 - B.syx"}));
    EXPECT_EQ(ReadBytes(notAFolder), Bytes{1});
    EXPECT_TRUE(m_doc.CurrentPath().isEmpty());
}

TEST_F(ExtractBankTest, CancellingTheFolderBrowserWritesNothingAndShowsNothing) {
    const QString bank = Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B")}));
    // These are the two ways of cancelling: no answer at all, and an empty string. Both must stop
    // after the folder browser, with nothing else shown and nothing written beside the bank.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional(QString())}) {
        m_ui.events.clear();
        m_ui.folderAnswers.push_back(answer);

        EXPECT_FALSE(m_doc.OpenPath(bank).Succeeded());

        EXPECT_EQ(m_ui.Kinds(), std::vector<Shown>{Shown::FolderBrowser});
        // PathOf("") is the temporary folder itself, which must still hold only the bank.
        EXPECT_EQ(NamesIn(PathOf("")), std::vector<std::string>{"bank.syx"});
    }
}

TEST_F(ExtractBankTest, AFileNotWrittenWholeFailsAndIsNotLeft) {
    const QString out = MakeFolder("out");
    // Write calls are counted from 0, so call 1 is the second preset's file, B, and it fails after
    // 1000 bytes. The partial file must not be left behind, A and C are still written, and only B
    // is reported.
    m_io.writeFault = {.failingCall = 1, .bytesBeforeFault = 1000};

    EXPECT_FALSE(
        ExtractTo(Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B"), Preset("C")})), out));

    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"000 - A.syx", "002 - C.syx"}));
    EXPECT_EQ(m_ui.Texts(Shown::StatusText),
              QStringList("Could not write to file " + out + "/001 - B.syx"));
}

TEST_F(ExtractBankTest, AFileNotWrittenWholeLeavesTheEarlierFileOfItsNameAsItWas) {
    const QString out = MakeFolder("out");
    // This uses the same fault as above, but B's name already holds a 3-byte file. That file must
    // come through the failed write unchanged.
    Put("out/001 - B.syx", Bytes(3, 0x22)); // an earlier extraction's file of the same name
    m_io.writeFault = {.failingCall = 1, .bytesBeforeFault = 1000};

    EXPECT_FALSE(
        ExtractTo(Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B"), Preset("C")})), out));

    EXPECT_EQ(NamesIn(out),
              (std::vector<std::string>{"000 - A.syx", "001 - B.syx", "002 - C.syx"}));
    EXPECT_EQ(ReadBytes(out + "/001 - B.syx"), Bytes(3, 0x22));
    EXPECT_EQ(m_ui.Texts(Shown::StatusText),
              QStringList("Could not write to file " + out + "/001 - B.syx"));
}

// Entry 000 is a symlink to a file outside the folder, and entry 001 is a FIFO. Both must end up
// as regular files. symlink_status looks at the entry itself rather than through the link, and the
// outside file keeps its five bytes.
TEST_F(ExtractBankTest, ALinkInTheFolderIsReplacedNeverWrittenThrough) {
    const QString outside = Put("outside.syx", Bytes(5, 0x33));
    const QString out = MakeFolder("out");
    MakeLink("out/000 - A.syx", "../outside.syx");
    MakeFifo("out/001 - B.syx");

    ASSERT_TRUE(ExtractTo(Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B")})), out));

    EXPECT_EQ(ReadBytes(outside), Bytes(5, 0x33));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ToPath(out + "/000 - A.syx"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ToPath(out + "/001 - B.syx"))));
    EXPECT_EQ(ReadBytes(out + "/000 - A.syx"), Preset("A"));
}

// A subfolder standing under A's file name fails that one file and the whole extraction, yet B is
// still written in full.
TEST_F(ExtractBankTest, AFolderUnderTheNameFailsThatFileOnly) {
    const QString out = MakeFolder("out");
    MakeFolder("out/000 - A.syx");

    EXPECT_FALSE(ExtractTo(Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B")})), out));

    EXPECT_EQ(m_ui.Texts(Shown::StatusText),
              QStringList("Could not write to file " + out + "/000 - A.syx"));
    EXPECT_EQ(ReadBytes(out + "/001 - B.syx"), Preset("B"));
}

// What stands under the name of a preset file when a bank is extracted into its own folder: an
// earlier file is replaced whole, and the bank is never written over under any of its names.
struct StandingEntryCase {
    const char* name;
    void (*lay)(WorkflowTest& test, const std::string& target); // target: "out/001 - B.syx"
    bool replaced;
};

// gtest prints a parameter with this function in failure messages. Only the label is printed,
// since the other members are a function pointer and a flag.
void PrintTo(const StandingEntryCase& row, std::ostream* os) {
    *os << row.name;
}

class StandingEntryTest : public ExtractBankTest,
                          public ::testing::WithParamInterface<StandingEntryCase> {};

// The bank lies inside the output folder, and each row lays something at B's name first. When that
// something is the bank under another name (a hard link, a link, or a link to a link), extraction
// must fail for that name and the bank's bytes must stay untouched.
TEST_P(StandingEntryTest, IsReplacedByThePresetUnlessItIsTheBank) {
    const Bytes bankBytes = fixtures::Concat({Preset("A"), Preset("B")});
    const QString bank = Put("out/bank.syx", bankBytes);
    const QString target = PathOf("out/001 - B.syx");
    GetParam().lay(*this, "out/001 - B.syx");
    const bool replaced = GetParam().replaced;

    EXPECT_EQ(ExtractTo(bank, PathOf("out")), replaced);

    EXPECT_EQ(ReadBytes(bank), bankBytes);
    EXPECT_EQ(ReadBytes(PathOf("out/000 - A.syx")), Preset("A"));
    // For the refused rows, the target still reads as the bank, through the link or the shared
    // hard-linked data. For the replaced rows, it holds exactly preset B, so a 20000-byte earlier
    // file leaves no tail.
    EXPECT_EQ(ReadBytes(target), replaced ? Preset("B") : bankBytes);
    EXPECT_EQ(m_ui.LastStatusText(), replaced ? "Successfully wrote 2 presets to " + PathOf("out")
                                              : "Could not write to file " + target);
}

// clang-format off
const StandingEntryCase kStandingEntryCases[] = {
    {"LongerEarlierFile", [](WorkflowTest& t, const std::string& e) { t.Put(e, Bytes(20000, 0x22)); },           true},
    {"EmptyEarlierFile",  [](WorkflowTest& t, const std::string& e) { t.Put(e, {}); },                           true},
    {"HardLinkToTheBank", [](WorkflowTest& t, const std::string& e) { fs::create_hard_link(ToPath(t.PathOf("out/bank.syx")), ToPath(t.PathOf(e))); }, false},
    {"LinkToTheBank",     [](WorkflowTest& t, const std::string& e) { t.MakeLink(e, "bank.syx"); },              false},
    {"LinkToALinkToIt",   [](WorkflowTest& t, const std::string& e) { t.MakeLink("out/via.syx", "bank.syx"); t.MakeLink(e, "via.syx"); }, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(InItsOwnFolder, StandingEntryTest,
                         ::testing::ValuesIn(kStandingEntryCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The folder is created with one ampersand, but the status text doubles it, so "Rock & Roll"
// appears as "Rock && Roll".
TEST_F(ExtractBankTest, AnAmpersandInTheFolderIsDoubledForTheStatusText) {
    const QString out = MakeFolder("Rock & Roll");

    ASSERT_TRUE(ExtractTo(Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B")})), out));

    EXPECT_EQ(m_ui.LastStatusText(), "Successfully wrote 2 presets to " + PathOf("Rock && Roll"));
}

// The first read delivers 100 bytes and then fails. The workflow stops before the folder browser
// and records no event at all.
TEST_F(ExtractBankTest, ABankThatCannotBeReadWholeEndsSilently) {
    const QString bank = Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B")}));
    m_io.readFault = {.failingCall = 0, .bytesBeforeFault = 100};

    EXPECT_FALSE(m_doc.OpenPath(bank).Succeeded());

    EXPECT_TRUE(m_ui.events.empty());
}

// A FIFO, a folder and a dangling link each fail before any content is read, so readCalls stays 0
// and nothing is shown.
TEST_F(ExtractBankTest, ThingsThatAreNoFileAreNeverOpened) {
    for (const QString& path :
         {MakeFifo("fifo.syx"), MakeFolder("folder.syx"), MakeLink("dangling.syx", "nowhere")}) {
        EXPECT_FALSE(m_doc.ExtractBank(path).Succeeded()) << path.toStdString();
    }
    EXPECT_TRUE(m_ui.events.empty());
    EXPECT_EQ(m_io.readCalls, 0);
}

// BuiltBank with two presets yields 128 records: the two presets, then 126 empty slots. Slots with
// no name still get files such as "002 - .syx", and all 128 join back into the bank.
TEST_F(ExtractBankTest, ABuiltBankGivesBackItsPresetsAndEmptySlots) {
    const QString bank = Put("bank.syx", fixtures::BuiltBank({Preset("One"), Preset("Two")}));
    const QString out = MakeFolder("out");

    ASSERT_TRUE(ExtractTo(bank, out));

    const std::vector<std::string> names = NamesIn(out);
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names[0], "000 - One.syx");
    EXPECT_EQ(names[1], "001 - Two.syx");
    EXPECT_EQ(names[2], "002 - .syx");
    EXPECT_EQ(names[127], "127 - .syx");
    EXPECT_EQ(JoinedFiles(out), ReadBytes(bank));
}

} // namespace

namespace {

// Puts other bytes under the file's name once its first read is done, as a program saving over it
// with a rename would, and sums what was read.
class ReplacingContentIo : public FileContentIo {
public:
    ReplacingContentIo(std::filesystem::path path, Bytes replacement)
        : m_path(std::move(path)), m_replacement(std::move(replacement)) {}
    // Reads through the base class first. bytesRead adds the whole buffer size whether or not the
    // read succeeded.
    bool ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason) override {
        const bool read = FileContentIo::ReadAll(device, buffer, reason);
        bytesRead += buffer.size();
        // Runs only after the first read, and only when a replacement was given. With an empty
        // replacement, as in the large-file test, the class only counts bytes.
        if (++m_reads == 1 && !m_replacement.empty()) {
            // The new content is written under a side name and renamed over the path, so the path
            // switches to the new content in one step.
            fixtures::WriteFile(m_path.string() + ".new", m_replacement);
            fs::rename(m_path.string() + ".new", m_path);
        }
        return read;
    }
    size_t bytesRead = 0;

private:
    fs::path m_path;
    Bytes m_replacement;
    int m_reads = 0;
};

// The bank is opened once: what is cut is the bank that was classified, even when another file
// takes its name meanwhile.
TEST_F(ExtractBankTest, ABankReplacedWhileItIsReadIsCutAsItWasOpened) {
    const Bytes bank = fixtures::Concat({Preset("A"), Preset("B"), Preset("C")});
    const QString path = Put("bank.syx", bank);
    const Bytes other = Preset("Other");
    ReplacingContentIo io(ToPath(path), other);
    CKestruneDoc document(m_ui, m_ui, io);
    const QString out = MakeFolder("out");
    m_ui.folderAnswers.push_back(out);

    ASSERT_TRUE(document.OpenPath(path).Succeeded());

    EXPECT_EQ(NamesIn(out),
              (std::vector<std::string>{"000 - A.syx", "001 - B.syx", "002 - C.syx"}));
    EXPECT_EQ(JoinedFiles(out), bank);
    EXPECT_EQ(io.bytesRead, bank.size());
    EXPECT_EQ(ReadBytes(path), other);
}

// A large file named .syx that is no dump is told from its first bytes, never held whole.
TEST_F(ExtractBankTest, ALargeFileThatIsNoDumpIsNotReadWhole) {
    const QString path = Put("recording.syx", Bytes(16, 'R'));
    fs::resize_file(ToPath(path), std::uintmax_t{256} << 20);
    ReplacingContentIo io(ToPath(path), {});
    CKestruneDoc document(m_ui, m_ui, io);

    const WorkflowOutcome dropped = document.OpenPath(path);
    const WorkflowOutcome named = document.ExtractPresetsOf(path);

    EXPECT_EQ(dropped.kind, WorkflowOutcome::Kind::NotABank);
    EXPECT_EQ(named.kind, WorkflowOutcome::Kind::NotABank);
    EXPECT_LE(io.bytesRead, 2 * sysex::kDumpLeadSize);
    EXPECT_EQ(fs::file_size(ToPath(path)), std::uintmax_t{256} << 20);
}

} // namespace

namespace {

// The unit's system data holds its global settings, not presets: a drop says what it is and
// writes nothing, not even a folder question.
TEST_F(ExtractBankTest, SystemDataIsToldForWhatItIsAndNotCut) {
    // 128 presets named BYPASS with bankIndex 3, one for each preset number 0 to 127, make up the
    // system data. The drop fails before the folder browser, writes nothing, and shows a single
    // status text that starts with the file name.
    std::vector<Bytes> systemSlots;
    for (int slot = 0; slot < 128; ++slot)
        systemSlots.push_back(fixtures::MakePreset(
            {.name = "BYPASS", .presetNumber = static_cast<uint8_t>(slot), .bankIndex = 3}));
    const QString path = Put("system.syx", fixtures::Concat(systemSlots));
    const QString out = MakeFolder("out");

    EXPECT_FALSE(ExtractTo(path, out));

    EXPECT_TRUE(m_ui.Texts(Shown::FolderBrowser).isEmpty());
    EXPECT_TRUE(NamesIn(out).empty());
    const QStringList status = m_ui.Texts(Shown::StatusText);
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status[0].startsWith("system.syx is system data")) << status[0].toStdString();
}

} // namespace
