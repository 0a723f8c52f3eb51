// The folder scan: which files it takes, in which order, and that it always ends.
#include "WorkflowTest.h"

#include <QFileInfo>
#include <filesystem>

namespace {

// Fixture whose tests put files under the temporary folder, run the document's scan over them and
// compare full paths.
class ScanFolderTest : public WorkflowTest {
protected:
    // The scan appends to the document's list rather than replacing it, so calling this twice in
    // one test lists every path twice.
    QStringList Scan(const std::string& folder) {
        m_doc.ScanFolder(PathOf(folder));
        return m_doc.PresetPaths();
    }
    // Full paths of relative paths.
    QStringList Paths(std::initializer_list<const char*> relatives) const {
        // The given order is kept, so each expected list spells out the order the scan must
        // produce.
        QStringList paths;
        for (const char* relative : relatives)
            paths.append(PathOf(relative));
        return paths;
    }
};

// The entries of a folder are sorted together, files and folders alike: case is ignored (a, B, c),
// digits compare by value (lead 2 before Lead 10), a shorter name that another begins with comes
// first (sub before Sub 1), and each folder is walked where it sorts.
TEST_F(ScanFolderTest, WalksDepthFirstInFileManagerOrder) {
    // The files are created in shuffled order, so the expected order can only come from the scan's
    // own sorting.
    for (const char* name :
         {"in/c.syx", "in/sub/b.syx", "in/a.syx", "in/Lead 10.syx", "in/lead 2.syx",
          "in/Sub 1/x.syx", "in/sub/deeper/e.syx", "in/sub/d.syx", "in/B.syx"})
        Put(name, Preset(name));

    EXPECT_EQ(Scan("in"),
              Paths({"in/a.syx", "in/B.syx", "in/c.syx", "in/lead 2.syx", "in/Lead 10.syx",
                     "in/sub/b.syx", "in/sub/d.syx", "in/sub/deeper/e.syx", "in/Sub 1/x.syx"}));
}

TEST_F(ScanFolderTest, TakesOnlyNamesEndingInSyxWhateverTheirCase) {
    // The suffix ".syx" is matched in any case and may be the whole name; a trailing space, a
    // further extension, a shorter suffix or a missing dot keeps a file out.
    for (const char* name : {"lower.syx", "UPPER.SYX", "Mixed.Syx", ".syx", ".hidden.syx",
                             "blank.syx ", "backup.syx.bak", "short.sy", "syx", "none"})
        Put(std::string("in/") + name, Preset(name));

    // Names starting with a dot sort ahead of letters, and the hidden file is taken like any
    // other.
    EXPECT_EQ(Scan("in"),
              Paths({"in/.hidden.syx", "in/.syx", "in/lower.syx", "in/Mixed.Syx", "in/UPPER.SYX"}));
}

TEST_F(ScanFolderTest, TakesSinglePresetsOnly) {
    // A lone preset is listed.
    Put("in/1 preset.syx", Preset("One"));
    // A file holding two presets is a bank and is not listed.
    Put("in/2 bank.syx", fixtures::Concat({Preset("A"), Preset("B")}));
    // Model byte 1 is left out while model byte 6 is listed.
    Put("in/3 model 1.syx", fixtures::MakePreset({.name = "Old", .modelByte = 1}));
    Put("in/4 model 6.syx", fixtures::MakePreset({.name = "Six", .modelByte = 6}));
    const Bytes preset = Preset("X");
    // With its first 12 bytes cut off, the file no longer starts as a whole preset does and is not
    // listed.
    Put("in/5 data block first.syx", Bytes(preset.begin() + 12, preset.end()));
    // An empty file, a link to nothing and a FIFO are left out too.
    Put("in/6 empty.syx", {});
    MakeLink("in/7 dangling.syx", "nowhere.syx");
    MakeFifo("in/8 fifo.syx");
    Put("in/9 target.bin", Preset("Linked"));
    // The link's own name ends in .syx, so it is listed even though its target's name does not,
    // and the target itself is not listed under its .bin name.
    MakeLink("in/9 link.syx", "9 target.bin");

    EXPECT_EQ(Scan("in"), Paths({"in/1 preset.syx", "in/4 model 6.syx", "in/9 link.syx"}));
}

// Dumps that look like ones to take are left out with what they are, not passed by in silence.
TEST_F(ScanFolderTest, TellsTheOtherDumpsItLeavesOutForWhatTheyAre) {
    Put("in/1 preset.syx", Preset("One"));
    // Cab dumps, first-generation banks and other models' presets are left out with a reason the
    // user can read.
    Put("in/2 cab.syx", fixtures::MakeCabDump("freakkitchen"));
    Put("in/3 first generation.syx", fixtures::FirstGenerationBank());
    Put("in/4 fx8.syx", fixtures::MakePreset({.name = "Eight", .modelByte = 0x05}));
    // Slot byte 0x05 comes out as "user cab 6", while a cab dump made without a slot names the
    // current cab slot.
    Put("in/5 cab in a slot.syx", fixtures::MakeCabDump("Room", 0x05));
    // A bank and an unknown model byte are left out without any reason, so neither appears in the
    // expected list.
    Put("in/6 bank.syx", fixtures::Concat({Preset("A"), Preset("B")}));
    Put("in/7 unknown model.syx", fixtures::MakePreset({.name = "Four", .modelByte = 0x04}));
    // Real device dumps are optional: without them only the made-up files are checked.
    const std::optional<std::filesystem::path> realData = fixtures::RealDataDir();
    if (realData) {
        Put("in/8 real cab.syx", fixtures::ReadFile(*realData / "other" / "FreakIR.syx"));
        Put("in/9 real first generation.syx",
            fixtures::ReadFile(*realData / "other" / "std_BankA.syx"));
        Put("in/10 real system.syx", fixtures::ReadFile(*realData / "other" / "system_backup.syx"));
    }

    EXPECT_EQ(Scan("in"), Paths({"in/1 preset.syx"}));
    // The reasons come in the same sorted order as the files.
    std::vector<std::pair<QString, QString>> expected = {
        {PathOf("in/2 cab.syx"), R"(it is a cab (IR) dump, "freakkitchen" (the current cab slot))"},
        {PathOf("in/3 first generation.syx"),
         "it is a first-generation Axe-Fx bank: not for the Axe-Fx II"},
        {PathOf("in/4 fx8.syx"), "it is a preset dump of the FX8: not for the Axe-Fx II"},
        {PathOf("in/5 cab in a slot.syx"), R"(it is a cab (IR) dump, "Room" (user cab 6))"},
    };
    if (realData) {
        expected.emplace_back(PathOf("in/8 real cab.syx"),
                              R"(it is a cab (IR) dump, "freakkitchen" (the current cab slot))");
        expected.emplace_back(PathOf("in/9 real first generation.syx"),
                              "it is a first-generation Axe-Fx bank: not for the Axe-Fx II");
        expected.emplace_back(PathOf("in/10 real system.syx"),
                              "it is system data (global settings and blocks), 128 slots");
    }
    // Path and reason are copied into plain pairs so the whole list compares in one check.
    std::vector<std::pair<QString, QString>> skipped;
    for (const SkippedEntry& entry : m_doc.SkippedEntries())
        skipped.emplace_back(entry.path, entry.reason);
    EXPECT_EQ(skipped, expected);
}

TEST_F(ScanFolderTest, WalksFoldersWhateverTheirNames) {
    // A folder whose name ends in .syx is walked, not taken as a file, and hidden folders are
    // walked as well.
    Put("in/x.syx/a.syx", Preset("A"));
    Put("in/.hidden/b.syx", Preset("B"));

    EXPECT_EQ(Scan("in"), Paths({"in/.hidden/b.syx", "in/x.syx/a.syx"}));
}

TEST_F(ScanFolderTest, FollowsLinksToFoldersButNeverBackIntoTheWalk) {
    Put("in/a/1.syx", Preset("One"));
    Put("elsewhere/2.syx", Preset("Two"));
    // Links back into the walk (to the parent or to the folder itself) are not followed a second
    // time.
    MakeLink("in/a/loop", "..");         // back into the dropped folder
    MakeLink("in/a/self", ".");          // into itself
    // A link out of the walk is followed, and its files keep the link's path, so 2.syx shows up as
    // in/b/2.syx.
    MakeLink("in/b", "../elsewhere");    // out to another folder
    // From the linked folder the way back into the walk is refused, so 1.syx is not listed twice.
    MakeLink("elsewhere/back", "../in"); // from there back into the walk

    EXPECT_EQ(Scan("in"), Paths({"in/a/1.syx", "in/b/2.syx"}));
}

TEST_F(ScanFolderTest, LinksThatLoopAmongThemselvesEnd) {
    Put("in/1.syx", Preset("One"));
    // Two links pointing at each other never lead to a folder, and the scan still ends with only
    // the real file.
    MakeLink("in/p", "q");
    MakeLink("in/q", "p");

    EXPECT_EQ(Scan("in"), Paths({"in/1.syx"}));
}

TEST_F(ScanFolderTest, AppendsToTheListAndFindsNothingInAMissingFolder) {
    Put("in/1.syx", Preset("One"));
    // A folder that does not exist adds nothing and does not fail.
    m_doc.ScanFolder(PathOf("missing"));
    EXPECT_TRUE(m_doc.PresetPaths().isEmpty());

    Scan("in");
    // Paths are not deduplicated across scans: each scan appends its own copy.
    EXPECT_EQ(Scan("in"), Paths({"in/1.syx", "in/1.syx"}));
}

TEST_F(ScanFolderTest, EmptyFoldersGiveNothing) {
    // Folders with no matching names give nothing, and a file with preset content but no .syx name
    // is still left out.
    MakeFolder("in/sub/deeper");
    Put("in/readme.txt", Preset("Not a name that counts"));

    EXPECT_TRUE(Scan("in").isEmpty());
}

TEST_F(ScanFolderTest, KeepsTheFolderPathAsItWasHandedOver) {
    Put("in/sub/1.syx", Preset("One"));
    // The handed-over path is not normalised: the ".." stays in every path found.
    m_doc.ScanFolder(PathOf("in/sub/../sub"));

    EXPECT_EQ(m_doc.PresetPaths(), QStringList(PathOf("in/sub/../sub") + "/1.syx"));
}

TEST_F(ScanFolderTest, PathsLongerThanTheOldLimitAreFound) {
    // Two folder names of 200 characters each push the full path past 400 characters.
    const std::string deep = "in/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    const QString preset = Put(deep + "/1.syx", Preset("One"));
    ASSERT_GT(preset.size(), 400);

    EXPECT_EQ(Scan("in"), QStringList(preset));
}

TEST_F(ScanFolderTest, JoinsWithASingleSeparator) {
    Put("in/1.syx", Preset("One"));
    // A trailing separator on the folder is not doubled when file names are joined to it.
    m_doc.ScanFolder(PathOf("in") + "/");

    EXPECT_EQ(m_doc.PresetPaths(), Paths({"in/1.syx"}));
}

} // namespace

// The scan tells a single preset from a bank by the file's length, as a whole read of it would.
TEST_F(ScanFolderTest, TellsSinglePresetsFromBanksByTheirLength) {
    // Gives a file of exactly the given length that starts as a preset with that model byte does.
    const auto leading = [](uint8_t model, size_t length) {
        return fixtures::StartingWith(fixtures::MakePreset({.name = "P", .modelByte = model}),
                                      length);
    };
    // clang-format off
    const struct { const char* name; Bytes bytes; bool listed; } kCases[] = {
        {"a model 3 below 8 KiB.syx",   leading(3, 0x1FFF), true},
        {"b model 3 of 8 KiB.syx",      leading(3, 0x2000), false},
        {"c model 6 below 16 KiB.syx",  leading(6, 0x3FFE), true},
        {"d model 6 of 16 KiB.syx",     leading(6, 0x3FFF), false},
        {"e model 7 below 16 KiB.syx",  leading(7, 0x3FFE), true},
        {"f model 7 of 16 KiB.syx",     leading(7, 0x3FFF), false},
        {"g only the header.syx",       leading(3, 6),      true},
        {"h five bytes.syx",            leading(3, 5),      false},
    };
    // clang-format on
    QStringList listed;
    // Model 3 is listed up to 0x1FFF bytes but not at 0x2000; models 6 and 7 are listed at 0x3FFE
    // but not at 0x3FFF; six bytes are enough, five are not.
    for (const auto& row : kCases) {
        Put(std::string("in/") + row.name, row.bytes);
        if (row.listed)
            listed.append(PathOf(std::string("in/") + row.name));
    }

    EXPECT_EQ(Scan("in"), listed);
    // Files left out for their length are dropped silently, not reported as other dumps.
    EXPECT_TRUE(m_doc.SkippedEntries().empty());
}

// The name shown for a preset is the one its first data block holds, wherever that block stands
// and however the file ends.
TEST_F(ScanFolderTest, NamesEachPresetFromItsFirstDataBlock) {
    const Bytes plain = fixtures::MakePreset({.name = "Clean Lead"});
    // 31 characters, the longest name tested.
    const Bytes longest = fixtures::MakePreset({.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"});
    // A message of another function between the header and the first data block puts the name
    // far from the front of the file.
    const Bytes far = fixtures::MakePreset({.name = "Far Name"});
    // Keeps only the header message of the preset.
    Bytes farBlock(far.begin(), far.begin() + sysex::kHeaderMessageSize);
    // 700 bytes that begin with a message header of another function.
    const Bytes filler = fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7E}, 700);
    // Every byte but the last goes in, and the closing 0xF7 is added so the filler is one complete
    // message.
    farBlock.insert(farBlock.end(), filler.begin(), filler.end() - 1);
    farBlock.push_back(0xF7);
    // The preset's data blocks follow the filler.
    farBlock.insert(farBlock.end(), far.begin() + sysex::kHeaderMessageSize, far.end());
    // Cut inside the name: the characters up to the cut are the name.
    const Bytes cut =
        fixtures::StartingWith(fixtures::MakePreset({.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}),
                               sysex::kHeaderMessageSize + 60);
    // clang-format off
    const struct { const char* file; Bytes bytes; QString name; } kCases[] = {
        {"1.syx", plain,    "Clean Lead"},
        {"2.syx", longest,  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},
        {"3.syx", farBlock, "Far Name"},
        {"4.syx", cut,      "ABCDEFGHIJKLMNOP"},
    };
    // clang-format on
    for (const auto& row : kCases)
        Put(std::string("in/") + row.file, row.bytes);
    // Cancelling the reorder dialog ends the build once the names have been offered, and the names
    // are read from that request.
    m_ui.reorderAnswers.push_back(ScriptedUiServices::Cancel());

    m_doc.ScanFolder(PathOf("in"));
    std::vector<uint8_t> bank;
    // The build is what asks for the reorder, so it is the only way to see the names the scan
    // gave.
    m_doc.BuildBank(bank);

    ASSERT_EQ(m_ui.reorderRequests.size(), 1u);
    const ScannedPresets& presets = m_ui.reorderRequests.front().presets;
    ASSERT_EQ(presets.size(), std::size(kCases));
    // Presets are offered in file order 1 to 4, so row i matches case i.
    for (size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].path, PathOf(std::string("in/") + kCases[i].file));
        EXPECT_EQ(presets[i].storedName, kCases[i].name) << kCases[i].file;
    }
}

// Every real preset and every preset of the real banks is named by the scan as by its whole
// bytes.
TEST_F(ScanFolderTest, NamesRealPresetsAsTheirWholeBytesDo) {
    const std::optional<std::filesystem::path> realData = fixtures::RealDataDir();
    // Real dumps are optional, so without them the test is skipped.
    if (!realData)
        GTEST_SKIP() << "no real device dumps (KESTRUNE_REALDATA_DIR)";
    QStringList expected;
    int count = 0;
    for (const char* folder : {"presets", "banks"}) {
        for (const auto& entry : std::filesystem::directory_iterator(*realData / folder)) {
            const Bytes bytes = fixtures::ReadFile(entry.path());
            // Each file is cut into presets and only the ones classified as single presets are
            // kept, each named as its whole bytes name it.
            for (const sysex::t_preset& preset : sysex::CutBank(bytes)) {
                if (sysex::ClassifyDumpContent(preset.Bytes()) != sysex::kPresetKindSingle)
                    continue;
                // Numbered file names tie every written preset to its expected name, whatever
                // order the directory iterator gives.
                Put("in/" + std::to_string(count++) + ".syx",
                    Bytes(preset.Bytes().begin(), preset.Bytes().end()));
                expected.append(QString::fromStdString(preset.presetName));
            }
        }
    }
    ASSERT_GT(count, 0);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::Cancel());

    m_doc.ScanFolder(PathOf("in"));
    std::vector<uint8_t> bank;
    m_doc.BuildBank(bank);

    ASSERT_EQ(m_ui.reorderRequests.size(), 1u);
    QStringList named;
    // The scan orders numbers by value, but each name is still put back at the index its file name
    // gives, growing the list with blanks as needed.
    for (const ReorderPreset& preset : m_ui.reorderRequests.front().presets) {
        const qsizetype number = QFileInfo(preset.path).completeBaseName().toLongLong();
        while (named.size() <= number)
            named.append(QString());
        named[number] = preset.storedName;
    }
    EXPECT_EQ(named, expected);
}

// The scan keeps paths as the system's bytes and makes text of them only to show or open them:
// names beyond ASCII, and ones that look like markup or a placeholder, come back as they are and
// are read into the bank.
TEST_F(ScanFolderTest, FindsAndBuildsNamesBeyondAsciiAsTheyAre) {
    // Names beyond ASCII, plus "%1" and "<b>", must come back unchanged rather than being filled
    // in as a placeholder or read as markup.
    const char* const kNames[] = {"in/Clé/1 Überdrive.syx", "in/Clé/2 日本 トーン.syx",
                                  "in/Clé/3 %1 & <b>.syx", "in/Ωmega 4.syx"};
    QStringList paths;
    std::vector<Bytes> contents;
    for (const char* name : kNames) {
        // Each preset is made from its index, so every file's content differs.
        contents.push_back(Preset(std::to_string(contents.size())));
        paths.append(Put(name, contents.back()));
    }
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());

    m_doc.ScanFolder(PathOf("in"));
    // The scan's order matches the order the names were listed in.
    EXPECT_EQ(m_doc.PresetPaths(), paths);
    Bytes bank;
    ASSERT_TRUE(m_doc.BuildBank(bank));

    EXPECT_EQ(m_ui.Count(Shown::Warning), 0);
    EXPECT_EQ(bank, fixtures::BuiltBank(contents));
    // Building the bank leaves the list of paths as the scan found it.
    EXPECT_EQ(m_doc.PresetPaths(), paths);
}
