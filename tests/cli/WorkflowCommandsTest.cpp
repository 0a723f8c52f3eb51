// `build`, `extract` and `list` run in-process on temporary folders, with their output in string
// streams: what a person reads, the files written and the exit codes.
#include "cli/CliMain.h"
#include "support/CliRun.h"
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Every preset here gets the same preset number and differs only by its name, so two built banks
// are equal exactly when they hold the same names in the same order.
Bytes PresetNamed(const std::string& name) {
    return fixtures::MakePreset({.name = name, .presetNumber = 0x7F});
}

// Each test gets its own temporary folder in m_temp, and the helpers below build every path under
// it, so tests never see each other's files.
class WorkflowCommandsTest : public ::testing::Test {
protected:
    // Gives the absolute path as a string, so the same spelling can go into the command's
    // arguments and into the messages the test expects back.
    std::string At(const std::string& relative) const {
        return (m_temp.Path() / relative).string();
    }
    // Makes the parent folders first, so nested names such as "in/sub/c.syx" or "xl/1.syx" work,
    // then returns the full path for use as an argument.
    std::string Put(const std::string& relative, const Bytes& bytes) {
        const fs::path path = m_temp.Path() / relative;
        fs::create_directories(path.parent_path());
        fixtures::WriteFile(path, bytes);
        return path.string();
    }
    // The text's bytes are written as they are, with no line ending added, so order-file cases can
    // hold "\r\n" or blank lines exactly as written.
    std::string PutText(const std::string& relative, const std::string& text) {
        return Put(relative, Bytes(text.begin(), text.end()));
    }
    // Creates the folder and any parents, and returns its absolute path.
    std::string MakeFolder(const std::string& relative) {
        fs::create_directories(m_temp.Path() / relative);
        return At(relative);
    }
    // Presets "0.syx", "1.syx", ... named "Preset 0", ... in the folder; gives their contents.
    std::vector<Bytes> PutPresets(const std::string& folder, int count) {
        std::vector<Bytes> presets;
        for (int i = 0; i < count; ++i) {
            presets.push_back(PresetNamed("Preset " + std::to_string(i)));
            // Files are named by the plain number (0.syx ... 128.syx), so with 129 of them a
            // byte-wise sort would put "10.syx" before "2.syx".
            Put(folder + "/" + std::to_string(i) + ".syx", presets.back());
        }
        return presets;
    }
    Bytes Read(const std::string& relative) const { return fixtures::ReadFile(At(relative)); }

    // The test's own folder; every path a test builds lives under it.
    fixtures::TempDir m_temp;
};

TEST_F(WorkflowCommandsTest, BuildWritesTheBankAndTellsEachStep) {
    const std::vector<Bytes> presets = PutPresets("in", 2);

    // The -o value has no extension: both the message and the file below show ".syx" added to it.
    const CliRun run = RunCommand({"build", At("in"), "-o", At("mybank")});

    EXPECT_EQ(run.code, ExitCode::Success);
    EXPECT_EQ(run.out, "Parsing folder and subfolders\n"
                       "Please wait...\n"
                       "The folder and its subfolders contain 2 presets\n"
                       "Bank saved to " +
                           At("mybank.syx") + "\n");
    EXPECT_EQ(run.err, "");
    // The bank must equal the fixtures' bank over both presets in the order they were made, 0 then
    // 1.
    EXPECT_EQ(Read("mybank.syx"), fixtures::BuiltBank(presets));
}

TEST_F(WorkflowCommandsTest, BuildTakesTheFolderAsADropDeliversIt) {
    PutPresets("in", 1);

    // A path through ".." and ending in a slash still names the same "in" folder.
    const CliRun run = RunCommand({"build", At("in") + "/../in/", "-o", At("b.syx")});

    EXPECT_EQ(run.code, ExitCode::Success);
    EXPECT_EQ(Read("b.syx"), fixtures::BuiltBank({PresetNamed("Preset 0")}));
}

TEST_F(WorkflowCommandsTest, AnExistingBankIsReplacedOnlyWithForce) {
    MakeFolder("in");
    const Bytes old(10, 0x11);
    Put("bank.syx", old);

    // The target already exists and --force is absent, so the build is refused and the old ten
    // bytes must stay.
    const CliRun refused = RunCommand({"build", At("in"), "-o", At("bank.syx")});
    EXPECT_EQ(refused.code, ExitCode::Failure);
    EXPECT_EQ(refused.err,
              "kestrune-cli: " + At("bank.syx") + " already exists; add --force to replace it\n");
    EXPECT_EQ(Read("bank.syx"), old);

    const CliRun forced = RunCommand({"build", At("in"), "-o", At("bank.syx"), "--force"});
    EXPECT_EQ(forced.code, ExitCode::Success);
    // Fill is on by default, so an empty folder still makes a bank: the fixtures' bank of no
    // presets, unlike the refusal tested with --no-fill further down.
    EXPECT_EQ(Read("bank.syx"), fixtures::BuiltBank({}));
}

TEST_F(WorkflowCommandsTest, MoreThan128PresetsNeedFirst128) {
    const std::vector<Bytes> presets = PutPresets("in", 129);

    // With no --first-128 the question is answered No without any input, and nothing is written.
    const CliRun declined = RunCommand({"build", At("in"), "-o", At("bank.syx")});
    EXPECT_EQ(declined.code, ExitCode::Failure);
    EXPECT_TRUE(declined.out.ends_with(
        "The folder and its subfolders contain 129 presets\n"
        "The folder and its subfolders contain 129 presets\n"
        "Would you like to create the bank with the first 128 presets only ? No\n"))
        << declined.out;
    EXPECT_EQ(declined.err, "kestrune-cli: more than 128 presets found; add --first-128 to build "
                            "the bank from the first 128\n");
    EXPECT_FALSE(fs::exists(At("bank.syx")));

    const CliRun accepted = RunCommand({"build", At("in"), "-o", At("bank.syx"), "--first-128"});
    EXPECT_EQ(accepted.code, ExitCode::Success);
    // The expected bank is presets[0]..presets[127] in vector order, so the build must order
    // "2.syx" before "10.syx" and leave out only "128.syx".
    EXPECT_EQ(Read("bank.syx"), fixtures::BuiltBank({presets.begin(), presets.begin() + 128}));
}

TEST_F(WorkflowCommandsTest, AnOrderFilePutsItsPresetsFirst) {
    const std::vector<Bytes> p = PutPresets("in", 4);
    // "2.syx" is relative and resolves against the folder being built, not the order file's
    // folder; the CRLF ending and the empty line must be skipped; the second line is absolute.
    // Expected bank: 2, 0, then the unnamed ones in their usual order, 1 and 3.
    const std::string order = PutText("order.txt", "2.syx\r\n\n" + At("in/0.syx") + "\n");

    const CliRun run = RunCommand({"build", At("in"), "--order", order, "-o", At("bank.syx")});

    EXPECT_EQ(run.code, ExitCode::Success) << run.err;
    EXPECT_EQ(Read("bank.syx"), fixtures::BuiltBank({p[2], p[0], p[1], p[3]}));
}

TEST_F(WorkflowCommandsTest, AnOrderFileLineThatNamesNoFoundPresetWritesNothing) {
    PutPresets("in", 2);
    // Preset bytes under a ".txt" name: the scan does not take it, so naming it in the order file
    // is an error even though its content is a preset.
    Put("in/notes.txt", PresetNamed("Not a preset file name"));
    // clang-format off
    const struct { const char* name; std::string lines; std::string error; } kCases[] = {
        {"Unknown",   "1.syx\n5.syx\n",     "the order file names no preset that was found: " + At("in/5.syx")},
        {"NotFound",  "notes.txt\n",        "the order file names no preset that was found: " + At("in/notes.txt")},
        {"Twice",     "1.syx\n./1.syx\n",   "the order file names a preset twice: " + At("in/1.syx")},
    };
    // clang-format on
    for (const auto& row : kCases) {
        // Each row rewrites the same order.txt before its build.
        const std::string order = PutText("order.txt", row.lines);

        // Every row's error names the absolute path formed from the build folder and the line, and
        // "./1.syx" is caught as the same preset as "1.syx".
        const CliRun run = RunCommand({"build", At("in"), "--order", order, "-o", At("bank.syx")});

        EXPECT_EQ(run.code, ExitCode::Failure) << row.name;
        EXPECT_EQ(run.err, "kestrune-cli: " + row.error + "\n") << row.name;
        // No row may write the bank, since the order file is checked before anything is saved.
        EXPECT_FALSE(fs::exists(At("bank.syx"))) << row.name;
    }
}

TEST_F(WorkflowCommandsTest, AnUnreadableOrderFileEndsBeforeTheScan) {
    MakeFolder("in");

    const CliRun run =
        RunCommand({"build", At("in"), "--order", At("missing.txt"), "-o", At("b.syx")});

    EXPECT_EQ(run.code, ExitCode::Failure);
    // An empty stdout shows the run stopped before the "Parsing folder" step: the order file is
    // read first.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("kestrune-cli: could not read the order file ")) << run.err;
}

// The rows differ in how the error starts: write errors give "Could not write to file" plus the
// system's reason, while refusals made before writing carry the "kestrune-cli:" prefix.
TEST_F(WorkflowCommandsTest, ABankThatCannotBeSavedIsAFailureWithItsReason) {
    MakeFolder("in");
    // clang-format off
    const struct { const char* name; std::vector<std::string> target; std::string error; } kCases[] = {
        {"FolderMissing",   {"-o", At("missing/bank.syx")},  "Could not write to file " + At("missing/bank.syx") + "\nNo such file or directory\n"},
        {"TargetIsAFolder", {"-o", At("in"), "--force"},   "kestrune-cli: could not create the bank file " + At("in") + ": it is a folder\n"},
        {"DiskFull",        {"-o", "/dev/full", "--force"},  "Could not write to file /dev/full\nNo space left on device\n"},
        // A trailing slash names a folder: never a file of that name, with or without .syx.
        {"NewFolderSlash",  {"-o", At("newdir") + "/"},      "kestrune-cli: " + At("newdir") + "/ names a folder, and there is no such folder; nothing was written\n"},
        {"NewFolderSlashForced", {"-o", At("newdir") + "/", "--force"}, "kestrune-cli: " + At("newdir") + "/ names a folder, and there is no such folder; nothing was written\n"},
        {"FolderSlash",     {"-o", At("in") + "/", "--force"}, "kestrune-cli: could not create the bank file " + At("in") + ": it is a folder\n"},
    };
    // clang-format on
    for (const auto& row : kCases) {
        // Every row builds the empty "in" folder and adds its own target options.
        std::vector<std::string> args{"build", At("in")};
        args.insert(args.end(), row.target.begin(), row.target.end());

        const CliRun run = RunCommand(args);

        EXPECT_EQ(run.code, ExitCode::Failure) << row.name;
        EXPECT_EQ(run.err, row.error) << row.name;
        // No row may claim success in its output.
        EXPECT_EQ(run.out.find("successfully written"), std::string::npos) << row.name;
    }
    // Confirms /dev/full is really the character device, so the DiskFull row failed at writing and
    // not at opening.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    // symlink_status also catches a dangling link: neither "newdir" nor "newdir.syx" may appear,
    // with or without --force.
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("newdir"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("newdir.syx"))));
    // The rows that aim at "in" with --force must leave it empty, with no bank written inside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(At("in")), fs::directory_iterator()), 0);
}

TEST_F(WorkflowCommandsTest, ABankOfNoPresetIsRefusedAndAnOldBankKept) {
    MakeFolder("empty");
    // Holds only the start (500 bytes) of an XL preset, so the "xl" folder has no preset that can
    // be taken.
    Put("xl/broken.syx",
        fixtures::StartingWith(fixtures::MakePreset(fixtures::XlPreset("Cut")), 500));
    // The old bank is a real built bank, so the tests can tell it apart from anything a refused
    // run might write.
    const Bytes old = fixtures::BuiltBank({PresetNamed("Old")});
    const std::string refused =
        "No bank was written: it would hold no preset, since none was taken "
        "and the free slots are not filled with empty presets.\n";
    // clang-format off
    const struct { const char* name; std::vector<std::string> args; } kCases[] = {
        {"EmptyNoFill",       {"build", At("empty"), "--no-fill", "-o", At("new.syx")}},
        {"EmptyNoFillForced", {"build", At("empty"), "--no-fill", "-o", At("old.syx"), "--force"}},
        // The XL has no empty preset: a folder of nothing it can take is no bank either.
        {"XlNothingTaken",    {"build", At("xl"), "-o", At("old.syx"), "--force"}},
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        // Old.syx is rewritten every round, so each row starts from the same old bank.
        Put("old.syx", old);

        const CliRun run = RunCommand(row.args);

        EXPECT_EQ(run.code, ExitCode::Failure);
        // Only the tail is compared: stderr may hold other lines first, such as a warning about
        // the cut XL file.
        EXPECT_TRUE(run.err.ends_with(refused)) << run.err;
        EXPECT_EQ(run.out.find("Bank saved"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(At("new.syx")));
        // Even with --force the old bank must stay byte for byte.
        EXPECT_EQ(Read("old.syx"), old);
    }
}

// The number of data blocks a bank takes comes from the model: for the XL it is taken from the
// first preset found, for the II it is always 32. A preset with another count is left out with a
// warning, and the build still succeeds.
TEST_F(WorkflowCommandsTest, PresetsOfAnotherBlockCountThanTheBanksAreLeftOut) {
    const Bytes first = fixtures::MakePreset(fixtures::XlPreset("First"));
    fixtures::PresetShape shorter = fixtures::XlPreset("Shorter");
    // One block fewer than the first preset, so it is left out.
    shorter.dataBlocks = fixtures::kXlDataBlocks - 1;
    Put("xl/1.syx", first);
    const std::string shorterPath = Put("xl/2.syx", fixtures::MakePreset(shorter));
    Put("ii/1.syx", PresetNamed("Whole"));
    // 33 blocks where the default shape (the "Whole" preset) has 32.
    const std::string longerPath =
        Put("ii/2.syx", fixtures::MakePreset({.name = "Longer", .dataBlocks = 33}));
    // clang-format off
    const struct { const char* name; std::string folder; std::string skipped; std::string told; size_t bankSize; } kCases[] = {
        {"XlTakesTheFirstsCount", "xl", shorterPath, "it has 63 data blocks where 64 belong", 12951},
        {"AxeFx2TakesThirtyTwo",  "ii", longerPath,  "it has 33 data blocks where 32 belong", 128 * 6487},
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        const std::string bank = At(row.folder + ".syx");

        const CliRun run = RunCommand({"build", At(row.folder), "-o", bank});

        EXPECT_EQ(run.code, ExitCode::Success) << run.err;
        // The skip is the only thing on stderr, yet the exit code stays Success.
        EXPECT_EQ(run.err, "File " + row.skipped + " is not a whole preset: " + row.told + "\n");
        // The XL bank holds just its one whole preset, with nothing added, while the II bank is
        // filled out to 128 presets.
        EXPECT_EQ(fs::file_size(bank), row.bankSize);
    }
}

TEST_F(WorkflowCommandsTest, ExtractOfOneWholePresetWritesItsNumberedFile) {
    const Bytes solo = PresetNamed("Solo");
    Put("in/solo.syx", solo);
    // Builds a bank of a single preset with --no-fill, so it is a partial bank of one.
    ASSERT_EQ(RunCommand({"build", At("in"), "--no-fill", "-o", At("partial.syx")}).code,
              ExitCode::Success);
    // Inside the built bank the preset differs from the exported file at byte 7, and so in the
    // check byte at index 10, which covers bytes 0 through 9.
    Bytes renumbered = solo;
    renumbered[7] = 0x00;
    renumbered[10] = sysex::CheckByte(std::span(renumbered).first(10));
    // clang-format off
    const struct { const char* name; std::string file; Bytes written; } kCases[] = {
        {"PartialBankOfOne", At("partial.syx"), renumbered},
        {"ExportedPreset",   At("in/solo.syx"), solo},
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        const std::string folder = At(std::string("out-") + row.name);

        // Each row extracts into its own new folder.
        const CliRun run = RunCommand({"extract", row.file, "-o", folder});

        EXPECT_EQ(run.code, ExitCode::Success) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.ends_with(" to " + folder + "\n")) << run.out;
        // Exactly one file is written for either input.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        // The file name is the slot index as three digits, " - ", then the preset's name. The
        // partial bank gives back its renumbered copy; the exported preset is written back
        // unchanged.
        EXPECT_EQ(fixtures::ReadFile(folder + "/000 - Solo.syx"), row.written);
    }
}

TEST_F(WorkflowCommandsTest, ExtractMakesTheFolderAndWritesOneFileAPreset) {
    const Bytes a = PresetNamed("Clean & Dirty");
    const Bytes b = PresetNamed("Lead/Solo");
    const std::string bank = Put("bank.syx", fixtures::Concat({a, b}));

    // The target "out/nested" does not exist yet: extract creates it and its parent.
    const CliRun run = RunCommand({"extract", bank, "-o", At("out/nested")});

    EXPECT_EQ(run.code, ExitCode::Success) << run.err;
    EXPECT_EQ(run.out, "Successfully wrote 2 presets to " + At("out/nested") + "\n");
    EXPECT_EQ(Read("out/nested/000 - Clean & Dirty.syx"), a);
    // The "/" is dropped from "Lead/Solo", while "&" and spaces stay, as in the line above.
    EXPECT_EQ(Read("out/nested/001 - LeadSolo.syx"), b);
}

TEST_F(WorkflowCommandsTest, ExtractOfSomethingElseFailsSayingWhy) {
    const Bytes preset = PresetNamed("One");
    // A plain file named "blocker", so no folder can be made under "blocker/x".
    Put("blocker", {1});
    const std::string bank =
        Put("bank.syx", fixtures::Concat({PresetNamed("A"), PresetNamed("B")}));
    // A folder takes the first preset's output name, so writing that file fails after the folder
    // exists.
    MakeFolder("taken/000 - A.syx");
    // clang-format off
    const struct { const char* name; std::string bank; std::string folder; std::string out; std::string err; } kCases[] = {
        {"NotABank",      Put("ir.syx", {0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0xF7}), At("out"), "", "kestrune-cli: " + At("ir.syx") + " is not a bank file\n"},
        {"CutPreset",     Put("cut.syx", Bytes(preset.begin(), preset.end() - 1)), At("out"), "", "kestrune-cli: " + At("cut.syx") + " is not a bank file\n"},
        {"Cab",           Put("cab.syx", fixtures::MakeCabDump("freakkitchen")), At("out"), "", "kestrune-cli: " + At("cab.syx") + " is not a bank file: it is a cab (IR) dump, \"freakkitchen\" (the current cab slot)\n"},
        {"FirstGeneration", Put("std.syx", fixtures::FirstGenerationBank()), At("out"), "", "kestrune-cli: " + At("std.syx") + " is not a bank file: it is a first-generation Axe-Fx bank: not for the Axe-Fx II\n"},
        {"AxeFx3Preset",  Put("iii.syx", fixtures::MakePreset({.name = "III", .modelByte = 0x10})), At("out"), "", "kestrune-cli: " + At("iii.syx") + " is not a bank file: it is a preset dump of the Axe-Fx III: not for the Axe-Fx II\n"},
        {"Missing",       At("none.syx"),  At("out"),       "",            "kestrune-cli: " + At("none.syx") + ": no such file\n"},
        {"FolderBlocked", bank,            At("blocker/x"), "",            "kestrune-cli: could not create the folder " + At("blocker/x") + "\n"},
        {"FileBlocked",   bank,            At("taken"),     "Could not write to file " + At("taken/000 - A.syx") + "\n",
                                                            "kestrune-cli: could not write " + At("taken/000 - A.syx") + ": what stands under this name cannot be replaced\n"},
    };
    // clang-format on
    for (const auto& row : kCases) {
        // Every row either fails before writing or, for FileBlocked, writes to stdout the same
        // line a failed save prints, and exits with Failure.
        const CliRun run = RunCommand({"extract", row.bank, "-o", row.folder});

        EXPECT_EQ(run.code, ExitCode::Failure) << row.name;
        EXPECT_EQ(run.out, row.out) << row.name;
        EXPECT_EQ(run.err, row.err) << row.name;
    }
    // No row may leave the "out" folder behind.
    EXPECT_FALSE(fs::exists(At("out")));
}

TEST_F(WorkflowCommandsTest, ListPrintsThePresetsInBankOrder) {
    Put("in/Lead 10.syx", PresetNamed("A"));
    Put("in/lead 2.syx", PresetNamed("B"));
    Put("in/sub/c.syx", PresetNamed("C"));
    // A bank of two presets in one file is not a single preset, so list leaves it out.
    Put("in/bank.syx", fixtures::Concat({PresetNamed("D"), PresetNamed("E")}));
    // A named pipe with a .syx name must be neither listed nor block the scan.
    ASSERT_EQ(::mkfifo(At("in/fifo.syx").c_str(), 0600), 0);

    // The trailing slash must not show up doubled in the printed paths.
    const CliRun run = RunCommand({"list", At("in") + "/"});

    EXPECT_EQ(run.code, ExitCode::Success);
    // Bank order ignores case and compares numbers by value, so "lead 2" comes before "Lead 10";
    // the subfolder's file comes after them.
    EXPECT_EQ(run.out,
              At("in/lead 2.syx") + "\n" + At("in/Lead 10.syx") + "\n" + At("in/sub/c.syx") + "\n");
    EXPECT_EQ(run.err, "");
}

// An empty folder is no error for list: it succeeds with an empty output.
TEST_F(WorkflowCommandsTest, ListOfAnEmptyFolderPrintsNothing) {
    const CliRun run = RunCommand({"list", MakeFolder("in")});

    EXPECT_EQ(run.code, ExitCode::Success);
    EXPECT_EQ(run.out, "");
}

// Every row is a bad command line; each must exit with Usage, print nothing on stdout, and start
// its message with the program name.
TEST_F(WorkflowCommandsTest, UsageErrorsRunNoWorkflow) {
    const std::string dir = MakeFolder("in");
    const std::string file =
        Put("file.syx", fixtures::Concat({PresetNamed("A"), PresetNamed("B")}));
    // clang-format off
    const struct { const char* name; std::vector<std::string> args; } kCases[] = {
        {"BuildNoFolder",       {"build"}},
        {"BuildTwoFolders",     {"build", dir, dir}},
        {"BuildOfAFile",        {"build", file}},
        {"BuildOfNothing",      {"build", At("missing")}},
        {"BuildValueMissing",   {"build", dir, "-o"}},
        {"BuildUnknownOption",  {"build", dir, "--first-129"}},
        {"BuildOptionTwice",    {"build", dir, "--force", "--force"}},
        {"ExtractNoFolder",     {"extract", file}},
        {"ExtractNoBank",       {"extract", "-o", dir}},
        {"ExtractOfAFolder",    {"extract", dir, "-o", At("out")}},
        {"ListNoFolder",        {"list"}},
        {"ListWithOption",      {"list", dir, "-o", At("x")}},
        {"BuildEmptyValue",     {"build", dir, "-o", ""}},
        {"BuildEmptyAssigned",  {"build", dir, "--order="}},
        {"BuildShortAssigned",  {"build", dir, "-o="}},
        {"BuildFlagWithValue",  {"build", dir, "--force=yes"}},
        {"BuildBankG",          {"build", dir, "--bank", "G"}},
        {"BuildBankTwoLetters", {"build", dir, "--bank", "AB"}},
        {"BuildBankEmpty",      {"build", dir, "--bank", ""}},
        {"BuildBankMissing",    {"build", dir, "--bank"}},
        {"ExtractEmptyFolder",  {"extract", file, "-o", ""}},
        {"ListDashFolder",      {"list", "--", "-" + dir}},
    };
    // clang-format on
    const bool bankWasThere = fs::exists("bank.syx");
    // Rows run in order against the same "in" folder and "file.syx".
    for (const auto& row : kCases) {
        const CliRun run = RunCommand(row.args);

        EXPECT_EQ(run.code, ExitCode::Usage) << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        EXPECT_TRUE(run.err.starts_with("kestrune-cli: ")) << row.name << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(At("out")));
    // This is a relative path, so it checks the process's working directory, not m_temp; comparing
    // with the state before the loop keeps the check valid if such a file was already there.
    EXPECT_EQ(fs::exists("bank.syx"), bankWasThere) << "a usage error wrote the default bank";
}

} // namespace

namespace {

// "lnk" leads to "deep/real", and ".." after it is taken from the link's target: "lnk/.." is
// "deep", not the temp root. A reading of ".." by the text alone would reach the root "real/in"
// and "bank.syx" instead.
TEST_F(WorkflowCommandsTest, DotDotAfterALinkLeadsOutOfTheLinksTarget) {
    const std::vector<Bytes> presets = PutPresets("deep/real/in", 2);
    fs::create_directory_symlink(At("deep/real"), At("lnk"));
    PutText("deep/order.txt", "../in/1.syx\n"); // relative to the folder, through ..
    // --force is passed below, so reading ".." by the text would overwrite this file instead of
    // being refused; its bytes staying the same shows the bank went elsewhere.
    Put("bank.syx", Bytes(10, 0x11));           // beside the link: never to be replaced

    const CliRun run = RunCommand({"build", At("lnk/../real/in"), "-o", At("lnk/../bank.syx"),
                                   "--order", At("lnk/../order.txt"), "--force"});

    EXPECT_EQ(run.code, ExitCode::Success) << run.err;
    EXPECT_EQ(Read("bank.syx"), Bytes(10, 0x11));
    // The order line "../in/1.syx" put preset 1 first.
    EXPECT_EQ(Read("deep/bank.syx"), fixtures::BuiltBank({presets[1], presets[0]}));
}

// An order line that reaches a preset through a symlink names the same preset as its real path
// under the folder being built.
TEST_F(WorkflowCommandsTest, AnOrderLineNamesThePresetByTheFileItOpens) {
    const std::vector<Bytes> presets = PutPresets("real", 2);
    fs::create_directory_symlink(At("real"), At("lnk"));
    // "lnk/1.syx" and "real/1.syx" open the same file, so the order line takes preset 1 first.
    PutText("order.txt", At("lnk/1.syx") + "\n");

    const CliRun run =
        RunCommand({"build", At("real"), "-o", At("b.syx"), "--order", At("order.txt")});

    EXPECT_EQ(run.code, ExitCode::Success) << run.err;
    EXPECT_EQ(Read("b.syx"), fixtures::BuiltBank({presets[1], presets[0]}));
}

// The order file must be a regular file of at most 16 MiB: /dev/zero, a pipe and a folder are
// refused by kind, and neither the pipe nor /dev/zero may be read until it ends.
TEST_F(WorkflowCommandsTest, AnOrderFileIsARegularFileOfSaneSize) {
    MakeFolder("in");
    const std::string fifo = At("order.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = At("huge.txt");
    fixtures::WriteFile(huge, {});
    // 17 << 20 bytes is 17 MiB, one MiB over the 16 MiB limit in the expected message.
    fs::resize_file(huge, uintmax_t{17} << 20);
    // clang-format off
    const struct { const char* name; std::string order; std::string reason; } kCases[] = {
        {"DevZero",    "/dev/zero",  "it is not a regular file"},
        {"Fifo",       fifo,         "it is not a regular file"},
        {"Folder",     At("in"),     "it is a folder"},
        {"TooLarge",   huge,         "it is larger than any order file can be (16 MiB)"},
    };
    // clang-format on
    for (const auto& row : kCases) {
        const CliRun run = RunCommand({"build", At("in"), "-o", At("b.syx"), "--order", row.order});

        EXPECT_EQ(run.code, ExitCode::Failure) << row.name;
        EXPECT_EQ(run.err, "kestrune-cli: could not read the order file " + row.order + ": " +
                               row.reason + "\n")
            << row.name;
        // An empty stdout shows each refusal came before the folder scan.
        EXPECT_EQ(run.out, "") << row.name;
    }
    // No row wrote the bank.
    EXPECT_FALSE(fs::exists(At("b.syx")));
}

// Names that are no UTF-8 text are listed and built by their own bytes: the path printed is
// the path on disk, and a script can open it.
TEST_F(WorkflowCommandsTest, NamesThatAreNoTextAreListedAndBuiltByTheirOwnBytes) {
    // The name byte \xE9 alone is not valid UTF-8; the file and folder names must reach the output
    // and the build exactly as stored on disk.
    const std::vector<Bytes> presets = PutPresets("in", 1);
    Put("in/Latin1 \xE9.syx", PresetNamed("E"));
    Put("in/sub \xE9/x.syx", PresetNamed("X"));

    const CliRun list = RunCommand({"list", At("in")});
    const CliRun build = RunCommand({"build", At("in"), "-o", At("b.syx")});

    EXPECT_EQ(list.code, ExitCode::Success);
    // Paths are printed byte for byte, and the folder's own files come before the subfolder's.
    EXPECT_EQ(list.out, At("in/0.syx") + "\n" + At("in/Latin1 \xE9.syx") + "\n" +
                            At("in/sub \xE9/x.syx") + "\n");
    EXPECT_EQ(list.err, "");
    EXPECT_EQ(build.code, ExitCode::Success);
    EXPECT_EQ(build.err, "");
    // All three presets are found, the two under names that are not text included.
    EXPECT_NE(build.out.find("contain 3 presets\n"), std::string::npos) << build.out;
    EXPECT_EQ(Read("b.syx"), fixtures::BuiltBank({presets[0], PresetNamed("E"), PresetNamed("X")}));

    // The list, turned round, is an order file that names each of them.
    const std::string order =
        PutText("order.txt", At("in/sub \xE9/x.syx") + "\n" + At("in/Latin1 \xE9.syx") + "\n");
    // The order file lists the two names in reverse, so the expected bank is X, E, then the
    // unnamed 0.syx.
    const CliRun ordered = RunCommand({"build", At("in"), "--order", order, "-o", At("o.syx")});
    EXPECT_EQ(ordered.code, ExitCode::Success) << ordered.err;
    EXPECT_EQ(Read("o.syx"), fixtures::BuiltBank({PresetNamed("X"), PresetNamed("E"), presets[0]}));
}

// Operands that are no UTF-8 text name the files they were typed for: a folder built from, the
// bank written (its .syx added), and the folder that bank is extracted into.
TEST_F(WorkflowCommandsTest, OperandsThatAreNoTextNameTheirOwnFiles) {
    // The folder's own name holds a byte that is not UTF-8.
    const std::vector<Bytes> presets = PutPresets("Caf\xE9", 2);

    // The -o value has no extension; the bank is written as "b\xE9.syx", and extract below opens
    // that name.
    const CliRun build = RunCommand({"build", At("Caf\xE9"), "-o", At("b\xE9")});
    const CliRun extract = RunCommand({"extract", At("b\xE9.syx"), "-o", At("out \xE9")});

    EXPECT_EQ(build.code, ExitCode::Success) << build.err;
    // The message names the bank by its raw bytes.
    EXPECT_NE(build.out.find(At("b\xE9.syx")), std::string::npos) << build.out;
    EXPECT_EQ(Read("b\xE9.syx"), fixtures::BuiltBank(presets));
    EXPECT_EQ(extract.code, ExitCode::Success) << extract.err;
    // The built bank was filled out to 128 presets, so extract writes 128 files into the folder
    // whose name is not text.
    EXPECT_EQ(std::distance(fs::directory_iterator(At("out \xE9")), fs::directory_iterator()), 128);
}

} // namespace

namespace {

// The conventions every command keeps: its own help, "--" ending the options, and an unknown
// option named with the command it was given to.
TEST_F(WorkflowCommandsTest, EveryCommandHasItsHelpAndNamesItsUnknownOptions) {
    // Each command is checked for both help spellings and for an unknown option.
    for (const std::string command :
         {"info", "list", "build", "extract", "ports", "send", "receive"}) {
        for (const std::string help : {"-h", "--help"}) {
            const CliRun run = RunCommand({command, help});
            EXPECT_EQ(run.code, ExitCode::Success) << command;
            // Help goes to stdout with a Success exit, and each begins with that command's own
            // usage line.
            EXPECT_TRUE(run.out.starts_with("Usage: kestrune-cli " + command)) << run.out;
            EXPECT_EQ(run.err, "") << command;
        }
        // The unknown option is named with the command in the error, and the message points to
        // that command's help.
        const CliRun unknown = RunCommand({command, "--bogus"});
        EXPECT_EQ(unknown.code, ExitCode::Usage) << command;
        EXPECT_EQ(unknown.err, "kestrune-cli: " + command +
                                   ": unknown option '--bogus'\nTry "
                                   "'kestrune-cli " +
                                   command + " --help'.\n");
    }
    // The top-level help must mention these commands and the --no-fill option.
    const CliRun top = RunCommand({"--help"});
    for (const char* word :
         {"  ports ", "  send FILE", "  receive (--bank X | --system)", "--no-fill"})
        EXPECT_NE(top.out.find(word), std::string::npos) << word;
}

TEST_F(WorkflowCommandsTest, TwoDashesEndTheOptions) {
    const std::string dashed = MakeFolder("-presets");
    Put("-presets/one.syx", PresetNamed("One"));
    // Everything after "--" is an operand; the folder's file is listed under it.
    const CliRun run = RunCommand({"list", "--", dashed});
    EXPECT_EQ(run.code, ExitCode::Success) << run.err;
    EXPECT_EQ(run.out, dashed + "/one.syx\n");

    // Options may come before "--", with the folder after it; "--bank a" in lower case is
    // accepted.
    const CliRun build =
        RunCommand({"build", "--no-fill", "--bank", "a", "-o", At("b.syx"), "--", dashed});
    EXPECT_EQ(build.code, ExitCode::Success) << build.err;
    EXPECT_TRUE(fs::exists(At("b.syx")));
}

} // namespace
