// Every hostile input we can think of, handed to the document as a drop would hand it and to
// kestrune-cli as a user would type it: each ends in the outcome a user should get, with no
// crash, no hang (CTest's timeout) and no partial or stray file anywhere in the scene.
#include "HostileFiles.h"
#include "cli/CliMain.h"
#include "document/CKestruneDoc.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"
#include "sysex/DumpFormat.h"

#include <gtest/gtest.h>

#include <QString>
#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Five GiB, far beyond anything worth reading whole; the scene keeps it sparse or skips the row,
// so it costs little disk.
constexpr uintmax_t kFiveGiB = uintmax_t{5} << 30;
// A bank holds this many slots: ExpectBankWithSlots demands exactly 128 cut records, and
// UnfilledBank numbers presets modulo it.
constexpr size_t kBankSlots = 128;

// Cut to 5 or 10 bytes, or kept whole at 6, this forms the tiny files rows hand over; it also
// heads the sparse giant and the bank whose signature repeats.
const Bytes kPresetHeader{0xF0, 0x00, 0x01, 0x74, 0x03, 0x77};

// The number defaults to 0, so presets laid for build rows all carry the same number whatever slot
// they end in.
Bytes Preset(const std::string& name, uint8_t number = 0) {
    return fixtures::MakePreset({name, 3, 32, number});
}

// Presets of these names back to back, each numbered by its place (slot i % 128): a bank with
// no empty presets after them.
Bytes UnfilledBank(const std::vector<std::string>& names) {
    // For 384 names the numbers run 0 to 127 three times over, so the bank has more presets than
    // slots and repeats its numbers.
    std::vector<Bytes> presets;
    for (size_t i = 0; i < names.size(); ++i)
        presets.push_back(Preset(names[i], static_cast<uint8_t>(i % kBankSlots)));
    return fixtures::Concat(presets);
}

// What the user does with the handed path: a drop (or `extract`) of a file to extract, or a
// drop (or `build`) of a folder to build a bank from.
enum class Job { Extract, Build };
// Each row runs once through each face: the document as a drop reaches it, and kestrune-cli as
// typed arguments.
enum class Face { Document, Cli };

// The handed path and where the workflow's output goes: the folder chosen for the extracted
// presets, or the file chosen for the bank. Both lie in the row's own folder unless a row
// points the output at a device.
struct Scene {
    fs::path handed;
    fs::path output;
    std::string skipReason; // set when this machine cannot lay the scene
};

struct Outcome {
    bool succeeds;
    const char* statusHas; // the last status text holds this; nullptr: no status text was set
    // The number of entries in the scripted services' Tells after the run.
    int tells;
    ExitCode cliExit;
    // An empty text always matches, since finding an empty string returns position 0; rows that
    // expect success leave it so.
    const char* cliErrorHas;        // kestrune-cli's standard error holds this
    int presetFiles;                // Extract: regular files in the output folder afterwards
    std::vector<std::string> names; // Extract: the first file names; Build: the first slots' names
};

struct HostileCase {
    const char* name;
    Job job;
    std::function<Scene(const fs::path& root)> lay;
    Outcome outcome;
    std::function<void(const Scene&)> afterwards; // a row's own checks, or empty
};

// ---- laying the scenes ------------------------------------------------------------------------

// A file handed over for extraction, and an empty folder to extract into.
std::function<Scene(const fs::path&)> HandedFile(std::function<void(const fs::path&)> make,
                                                 const char* name = "handed.syx") {
    // The output folder exists and is empty before the handed entry is made, so the row's make may
    // lay any kind of entry at root/name.
    return [make, name](const fs::path& root) {
        fs::create_directory(root / "out");
        make(root / name);
        return Scene{root / name, root / "out", {}};
    };
}

// The table is copied around by the test framework in every test process: rows keep their
// bytes shared, and the large ones are made only when their scene is laid.
std::function<void(const fs::path&)> Holding(Bytes bytes) {
    const auto shared = std::make_shared<const Bytes>(std::move(bytes));
    // Each write copies out the shared bytes, so every scene gets its own file while the copied
    // rows keep one buffer.
    return [shared](const fs::path& path) { fixtures::WriteFile(path, *shared); };
}

std::function<void(const fs::path&)> HoldingMadeBy(std::function<Bytes()> make) {
    // The bytes are built anew at each write and dropped after it, so a 384-preset bank exists
    // only while its scene is laid.
    return [make](const fs::path& path) { fixtures::WriteFile(path, make()); };
}

std::function<void(const fs::path&)> LinkingTo(fs::path target) {
    return [target](const fs::path& path) { hostile::MakeLink(target, path); };
}

std::function<void(const fs::path&)> LinkingToItself() {
    // A relative link whose target is its own file name: resolving it only leads back to itself,
    // so any lookup through it fails.
    return [](const fs::path& path) { hostile::MakeLink(path.filename(), path); };
}

// What a row adds to the scanned folder beside the good preset.
using Addition = std::function<void(const fs::path& folder)>;

Addition WithEntry(std::string name, std::function<void(const fs::path&)> make) {
    return [name, make](const fs::path& folder) { make(folder / name); };
}

Addition WithPresetIn(std::string subfolder, std::string file, std::string presetName) {
    return [=](const fs::path& folder) {
        fs::create_directory(folder / subfolder);
        fixtures::WriteFile(folder / subfolder / file, Preset(presetName));
    };
}

Addition WithLinkToParentIn(std::string subfolder) {
    // The link sub/up names the scanned folder itself, so a scan that followed it would revisit
    // the folder without end; the row expects Good once.
    return [subfolder](const fs::path& folder) {
        fs::create_directory(folder / subfolder);
        hostile::MakeLink("..", folder / subfolder / "up");
    };
}

// A shared folder of one preset, reached through three links beside it and under each of them.
Addition WithSharedFolderLinkedThrice() {
    // Inside the shared folder each link points at ".", so it is reachable under x1, x2, x3 and
    // any chain of them; the row still expects its preset once in the bank.
    return [](const fs::path& folder) {
        fs::create_directory(folder / "x0 shared");
        fixtures::WriteFile(folder / "x0 shared" / "s.syx", Preset("Shared"));
        for (const char* link : {"x1", "x2", "x3"}) {
            hostile::MakeLink("x0 shared", folder / link);
            hostile::MakeLink(".", folder / "x0 shared" / link);
        }
    };
}

Bytes WithWrongCheckByte(Bytes preset) {
    // Flipping one bit of the byte at index 112 keeps the length whole; the row expects the preset
    // turned away for a wrong check byte.
    preset[12 + 100] ^= 0x01;
    return preset;
}

// An addition that adds nothing, leaving the good preset alone in the folder.
const Addition kNothingMore = [](const fs::path&) {};

// A folder holding one good preset and whatever the row adds, handed over to build a bank.
std::function<Scene(const fs::path&)>
FolderWithGoodPreset(std::function<void(const fs::path& folder)> add,
                     const char* folderName = "in") {
    return [add, folderName](const fs::path& root) {
        const fs::path folder = root / folderName;
        fs::create_directory(folder);
        fixtures::WriteFile(folder / "Good.syx", Preset("Good"));
        add(folder);
        // The bank path lies beside the scanned folder, not inside it, and does not exist yet.
        return Scene{folder, root / "bank.syx", {}};
    };
}

Scene SparseGiant(const fs::path& path, const fs::path& root, fs::path handed, fs::path output) {
    // Either check failing skips the row with its reason instead of failing it; a file that did
    // not stay sparse has already been removed.
    if (fs::space(root).available < (uintmax_t{1} << 30))
        return {handed, output, "less than 1 GiB free for a sparse 5 GiB file"};
    if (!hostile::MakeSparseFile(path, kPresetHeader, kFiveGiB))
        return {handed, output, "this file system does not keep sparse files"};
    // Set after the file is made, so a later read by the workflow that updates the access time
    // shows in GiantWasNeverRead.
    hostile::SetAccessTimeLongAgo(path);
    return {handed, output, {}};
}

Scene HandedSparseGiant(const fs::path& root) {
    fs::create_directory(root / "out");
    return SparseGiant(root / "big.syx", root, root / "big.syx", root / "out");
}

Scene FolderWithSparseGiant(const fs::path& root) {
    // The giant joins the folder after the good preset, under the name big.syx that
    // GiantWasNeverRead looks for.
    const Scene folder = FolderWithGoodPreset([](const fs::path&) {})(root);
    return SparseGiant(folder.handed / "big.syx", root, folder.handed, folder.output);
}

void GiantWasNeverRead(const Scene& scene) {
    // A build row hands the folder and an extract row the giant itself; both place it at big.syx.
    const fs::path giant = fs::is_directory(scene.handed) ? scene.handed / "big.syx" : scene.handed;
    EXPECT_TRUE(hostile::IsLongAgo(hostile::AccessTime(giant))) << "the 5 GiB file was read";
}

void TenThousandEntries(const fs::path& folder) {
    // 200 presets, 9799 empty notes and the Good preset laid by FolderWithGoodPreset make exactly
    // 10000 entries.
    for (int i = 1; i <= 200; ++i)
        fixtures::WriteFile(folder / ("P " + std::to_string(i) + ".syx"),
                            Preset("P" + std::to_string(i)));
    for (int i = 0; i < 9799; ++i)
        fixtures::WriteFile(folder / ("note " + std::to_string(i) + ".txt"), {});
}

std::vector<std::string> FirstSlotNamesOfTenThousand() {
    // Good first, then P1 to P127 in number order, filling all 128 slots; P128 to P200 fall away
    // under the first-128 choice.
    std::vector<std::string> names{"Good"};
    for (int i = 1; i <= 127; ++i)
        names.push_back("P" + std::to_string(i));
    return names;
}

// Presets whose names hold every character that may not stand in a file name, and names that
// would climb out of the chosen folder if they were taken as paths.
const std::vector<std::string> kHostileNames{
    "Lead/Crunch: Hot",
    "<less>more",
    "back\\slash",
    "it's \"quoted\"",
    "pipe|quest?star*",
    "<>/\\:'\"|?*",
    "../../escape",
    "/etc/passwd",
    "..",
    "  . ",
};
const std::vector<std::string> kCleanedFileNames{
    "000 - LeadCrunch Hot.syx",
    "001 - lessmore.syx",
    "002 - backslash.syx",
    "003 - its quoted.syx",
    "004 - pipequeststar.syx",
    "005 - .syx",
    "006 - ....escape.syx",
    "007 - etcpasswd.syx",
    "008 - ...syx",
    "009 -   ..syx",
};

Scene BankIntoNonAsciiFolder(const fs::path& root) {
    // Names beyond ASCII in the handed folder, the bank file and the already existing output
    // folder.
    const fs::path folder = root / "Bänke ✓";
    fs::create_directory(folder);
    fs::create_directory(root / "Ausgabe – ✓");
    fixtures::WriteFile(folder / "Clean - ✓.syx", UnfilledBank({"Clean", "Crunch"}));
    return {folder / "Clean - ✓.syx", root / "Ausgabe – ✓", {}};
}

Scene ExtractionIntoAFile(const fs::path& root) {
    // The chosen output is an existing four-byte file; extraction must fail and FileTargetKept
    // then finds those bytes unchanged.
    fixtures::WriteFile(root / "bank.syx", UnfilledBank({"A", "B"}));
    fixtures::WriteFile(root / "not a folder", {'k', 'e', 'e', 'p'});
    return {root / "bank.syx", root / "not a folder", {}};
}

Scene ExtractionOntoDevFull(const fs::path& root) {
    fixtures::WriteFile(root / "bank.syx", UnfilledBank({"A", "B"}));
    // The output is the device itself, outside the scene, so the tree check covers the whole scene
    // and DevFullStaysADevice checks the device.
    return {root / "bank.syx", "/dev/full", {}};
}

// The files the extraction will write already stand there as links to /dev/full.
Scene ExtractionOverLinksToDevFull(const fs::path& root) {
    fixtures::WriteFile(root / "bank.syx", UnfilledBank({"A", "B"}));
    fs::create_directory(root / "out");
    // The links carry exactly the names extraction writes; the row expects two regular files there
    // afterwards and /dev/full still a device, so the links are replaced rather than written
    // through.
    hostile::MakeLink("/dev/full", root / "out" / "000 - A.syx");
    hostile::MakeLink("/dev/full", root / "out" / "001 - B.syx");
    return {root / "bank.syx", root / "out", {}};
}

Scene SaveThroughLinkToDevFull(const fs::path& root) {
    // The bank path is a link to /dev/full, where every write fails; the row expects failure, one
    // tell, and the link untouched.
    Scene scene = FolderWithGoodPreset([](const fs::path&) {})(root);
    scene.output = root / "full.syx";
    hostile::MakeLink("/dev/full", scene.output);
    return scene;
}

Scene SaveIntoAFifoNobodyReads(const fs::path& root) {
    Scene scene = FolderWithGoodPreset(kNothingMore)(root);
    scene.output = root / "sink.syx";
    // Opening a FIFO for writing with no reader would wait; the row expects a reported failure
    // instead, within CTest's timeout, and the FIFO left in place.
    hostile::MakeFifo(scene.output);
    return scene;
}

Scene SaveOntoAFolder(const fs::path& root) {
    Scene scene = FolderWithGoodPreset([](const fs::path&) {})(root);
    // The bank path is already a folder, so no bank file can be created there.
    fs::create_directory(scene.output);
    return scene;
}

Scene SignatureRepeatedAtByte6(const fs::path& root) {
    // The bank starts with the six header bytes alone before two whole presets; the row expects
    // them read as three presets, the first nameless.
    Bytes bank = kPresetHeader;
    const Bytes rest = UnfilledBank({"Second", "Third"});
    bank.insert(bank.end(), rest.begin(), rest.end());
    return HandedFile(Holding(bank))(root);
}

std::vector<std::string> NumberedNames(const std::string& stem, int count) {
    // NumberedNames("Lead", 3) gives "Lead 0", "Lead 1" and "Lead 2".
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(stem + " " + std::to_string(i));
    return names;
}

void DevFullStaysADevice(const Scene&) {
    // The device must still be a character device, and no entry named after it with the .syx
    // ending may have appeared beside it.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(fs::exists(fs::symlink_status("/dev/full.syx")));
}

void FileTargetKept(const Scene& scene) {
    EXPECT_EQ(fixtures::ReadFile(scene.output), (Bytes{'k', 'e', 'e', 'p'}));
}

void OutputStaysAFifo(const Scene& scene) {
    // symlink_status, so a FIFO replaced by a link to anything would not pass.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(scene.output))) << "the FIFO was replaced";
}

void SaveLinkStillLeadsToDevFull(const Scene& scene) {
    DevFullStaysADevice(scene);
    // ASSERT stops here if the link was replaced, since read_symlink throws on an entry that is no
    // link.
    ASSERT_TRUE(fs::is_symlink(scene.output));
    EXPECT_EQ(fs::read_symlink(scene.output), fs::path("/dev/full"));
}

// ---- the outcomes a user should get -----------------------------------------------------------

const char* const kDefaultPrompt = "or a bank file for extracting its presets !";
// Status texts are matched by containment, so these are fragments of the full messages.
const char* const kBankSaved = "Bank saved to ";
const char* const kOnePreset = "The folder and its subfolders contain 1 preset";

// A handed file that is no bank: the default prompt, and nothing written.
const Outcome kNotABank{false, kDefaultPrompt, 0, ExitCode::Failure, "is not a bank file", 0, {}};
// A handed file that holds a single preset: told to drop its folder, and nothing written.
const Outcome kSinglePreset{false,
                            "is a single preset: drop the folder that holds it",
                            0,
                            ExitCode::Failure,
                            "is not a bank file",
                            0,
                            {}};
// A handed path that names nothing that can be looked up: nothing at all happens.
const Outcome kNothingThere{false, nullptr, 0, ExitCode::Failure, "handed.syx", 0, {}};
// The good preset alone makes it into the bank.
const Outcome kGoodAlone{true, kBankSaved, 0, ExitCode::Success, "", 0, {"Good"}};
// The good preset goes into the bank and one bad entry is told; kestrune-cli prints its error yet
// exits with success.
const Outcome kGoodAloneTold{true, kBankSaved, 1, ExitCode::Success, "Could not open file",
                             0,    {"Good"}};

// clang-format off
const std::vector<HostileCase> kCases{
    // files handed over
    {"EmptyFile",                Job::Extract, HandedFile(Holding({})),                                       kNotABank, {}},
    {"FiveBytes",                Job::Extract, HandedFile(Holding(fixtures::StartingWith(kPresetHeader, 5))),  kNotABank, {}},
    {"HeaderMessageAlone",       Job::Extract, HandedFile(Holding(fixtures::StartingWith(Preset("x"), 12))),   kSinglePreset, {}},
    {"SixByteSinglePreset",      Job::Extract, HandedFile(Holding(kPresetHeader)),                             kSinglePreset, {}},
    {"TenByteSinglePreset",      Job::Extract, HandedFile(Holding(fixtures::StartingWith(kPresetHeader, 10))), kSinglePreset, {}},
    {"Sparse5GiBLikeAPreset",    Job::Extract, HandedSparseGiant,                                              kNotABank, GiantWasNeverRead},
    // things that are not files, handed over
    {"Fifo",                     Job::Extract, HandedFile(hostile::MakeFifo),                                  kNotABank, {}},
    {"LinkToDevZero",            Job::Extract, HandedFile(LinkingTo("/dev/zero")),                            kNotABank, {}},
    {"DanglingLink",             Job::Extract, HandedFile(LinkingTo("gone.syx")),                             kNothingThere, {}},
    {"LinkLoop",                 Job::Extract, HandedFile(LinkingToItself()),                                  kNothingThere, {}},
    {"FolderNamedXSyx",          Job::Build,   FolderWithGoodPreset(kNothingMore, "x.syx"),                    kGoodAlone, {}},
    // the same inside a folder that is scanned
    {"ScanEmptyFile",            Job::Build,   FolderWithGoodPreset(WithEntry("empty.syx", Holding({}))),      kGoodAlone, {}},
    {"ScanFiveBytes",            Job::Build,   FolderWithGoodPreset(WithEntry("five.syx", Holding(fixtures::StartingWith(kPresetHeader, 5)))), kGoodAlone, {}},
    {"ScanHeaderMessageAlone",   Job::Build,   FolderWithGoodPreset(WithEntry("header.syx", Holding(fixtures::StartingWith(Preset("x"), 12)))),
                                               {true, kBankSaved, 1, ExitCode::Success, "is not a whole preset: it is cut short", 0, {"Good"}}, {}},
    {"ScanSixByteSinglePreset",  Job::Build,   FolderWithGoodPreset(WithEntry("six.syx", Holding(kPresetHeader))), kGoodAloneTold, {}},
    {"ScanTenByteSinglePreset",  Job::Build,   FolderWithGoodPreset(WithEntry("ten.syx", Holding(fixtures::StartingWith(kPresetHeader, 10)))), kGoodAloneTold, {}},
    {"ScanSparse5GiB",           Job::Build,   FolderWithSparseGiant,                                          kGoodAlone, GiantWasNeverRead},
    {"ScanFifo",                 Job::Build,   FolderWithGoodPreset(WithEntry("fifo.syx", hostile::MakeFifo)), kGoodAlone, {}},
    {"ScanLinkToDevZero",        Job::Build,   FolderWithGoodPreset(WithEntry("zero.syx", LinkingTo("/dev/zero"))), kGoodAlone, {}},
    {"ScanDanglingLink",         Job::Build,   FolderWithGoodPreset(WithEntry("dangling.syx", LinkingTo("gone.syx"))), kGoodAlone, {}},
    {"ScanLinkLoop",             Job::Build,   FolderWithGoodPreset(WithEntry("loop.syx", LinkingToItself())), kGoodAlone, {}},
    {"ScanLinkToParentFolder",   Job::Build,   FolderWithGoodPreset(WithLinkToParentIn("sub")),                kGoodAlone, {}},
    {"ScanSharedFolderLinkedThrice", Job::Build, FolderWithGoodPreset(WithSharedFolderLinkedThrice()),
                                               {true, kBankSaved, 0, ExitCode::Success, "", 0, {"Good", "Shared"}}, {}},
    {"ScanPresetCutShort",       Job::Build,   FolderWithGoodPreset(WithEntry("cut.syx", Holding(fixtures::StartingWith(Preset("Cut"), 3072)))),
                                               {true, kBankSaved, 1, ExitCode::Success, "is not a whole preset: a message in it is cut short", 0, {"Good"}}, {}},
    {"ScanPresetWrongCheckByte", Job::Build,   FolderWithGoodPreset(WithEntry("check.syx", Holding(WithWrongCheckByte(Preset("Check"))))),
                                               {true, kBankSaved, 1, ExitCode::Success, "is not a whole preset: a message in it has a wrong check byte", 0, {"Good"}}, {}},
    {"ScanFolderNamedXSyx",      Job::Build,   FolderWithGoodPreset(WithPresetIn("x.syx", "inner.syx", "Inner")),
                                               {true, kBankSaved, 0, ExitCode::Success, "", 0, {"Good", "Inner"}}, {}},
    // names
    {"RemovedCharactersInNames", Job::Extract, HandedFile(HoldingMadeBy([] { return UnfilledBank(kHostileNames); })),
                                               {true, "Successfully wrote 10 presets to", 0, ExitCode::Success, "", 10, kCleanedFileNames}, {}},
    {"NonAsciiFileAndFolderNames", Job::Build, FolderWithGoodPreset(WithPresetIn("Sammlung ✓", "Clean - ✓.syx", "Clean"), "Presets – ✓"),
                                               {true, kBankSaved, 0, ExitCode::Success, "", 0, {"Good", "Clean"}}, {}},
    {"NonAsciiBankAndTarget",    Job::Extract, BankIntoNonAsciiFolder,
                                               {true, "Successfully wrote 2 presets to", 0, ExitCode::Success, "", 2, {"000 - Clean.syx", "001 - Crunch.syx"}}, {}},
    {"FolderOf10000Entries",     Job::Build,   FolderWithGoodPreset(TenThousandEntries),
                                               {true, kBankSaved, 0, ExitCode::Success, "", 0, FirstSlotNamesOfTenThousand()}, {}},
    // targets
    {"ExtractionIntoAFile",      Job::Extract, ExtractionIntoAFile,
                                               {false, "Could not write to file", 0, ExitCode::Failure, "could not create the folder", 0, {}}, FileTargetKept},
    {"ExtractionOntoDevFull",    Job::Extract, ExtractionOntoDevFull,
                                               {false, "Could not write to file /dev/full/", 0, ExitCode::Failure, "could not create the folder /dev/full", 0, {}}, DevFullStaysADevice},
    {"ExtractionOverLinksToDevFull", Job::Extract, ExtractionOverLinksToDevFull,
                                               {true, "Successfully wrote 2 presets to", 0, ExitCode::Success, "", 2, {"000 - A.syx", "001 - B.syx"}}, DevFullStaysADevice},
    {"SaveThroughLinkToDevFull", Job::Build,   SaveThroughLinkToDevFull,
                                               {false, kOnePreset, 1, ExitCode::Failure, "Could not write to file", 0, {}}, SaveLinkStillLeadsToDevFull},
    {"SaveIntoAFifoNobodyReads", Job::Build,   SaveIntoAFifoNobodyReads,
                                               {false, kOnePreset, 1, ExitCode::Failure, "no program is reading from it", 0, {}}, OutputStaysAFifo},
    {"SaveOntoAFolder",          Job::Build,   SaveOntoAFolder,
                                               {false, kOnePreset, 1, ExitCode::Failure, "could not create the bank file", 0, {}}, {}},
    // banks
    {"SignatureRepeatsAtByte6",  Job::Extract, SignatureRepeatedAtByte6,
                                               {true, "Successfully wrote 3 presets to", 0, ExitCode::Success, "", 3, {"000 - .syx", "001 - Second.syx", "002 - Third.syx"}}, {}},
    {"BankOf384Presets",         Job::Extract, HandedFile(HoldingMadeBy([] { return UnfilledBank(NumberedNames("Lead", 384)); })),
                                               {true, "Successfully wrote 384 presets to", 0, ExitCode::Success, "", 384, {"000 - Lead 0.syx", "001 - Lead 1.syx"}}, {}},
};
// clang-format on

// ---- running a row through one face -----------------------------------------------------------

struct WorkflowEnd {
    // Document runs fill succeeded, status and tells; CLI runs fill exit and err; the test reads
    // only the fields of its own face.
    bool succeeded = false;
    std::optional<QString> status;
    int tells = 0;
    ExitCode exit = ExitCode::Success;
    std::string err;
};

WorkflowEnd ThroughDocument(Job job, const Scene& scene) {
    // buildEmptyBank is set for every job; the job only decides whether the answers give the bank
    // file or the extraction folder.
    ScriptedUiServices::StandingAnswers answers{.buildEmptyBank = true};
    if (job == Job::Build) {
        answers.saveFile = fixtures::ToQString(scene.output);
        // Matches --first-128 on the command line, so both faces keep only the first 128 presets
        // found.
        answers.keepFirst128 = true;
    } else {
        answers.folder = fixtures::ToQString(scene.output);
    }
    ScriptedUiServices services(answers, ScriptedUiServices::Replace::Always);
    CKestruneDoc document(services, services);
    WorkflowEnd run;
    // One OpenPath call runs the whole workflow as a drop would, asking the scripted services
    // whatever it needs.
    run.succeeded = document.OpenPath(fixtures::ToQString(scene.handed)).Succeeded();
    run.status = services.LastStatusText();
    run.tells = static_cast<int>(services.Tells().size());
    return run;
}

WorkflowEnd ThroughCli(Job job, const Scene& scene) {
    // The same choices as the document's standing answers, typed as a user would.
    const std::vector<std::string> args =
        job == Job::Build ? std::vector<std::string>{"build",       scene.handed.string(),
                                                     "-o",          scene.output.string(),
                                                     "--first-128", "--force"}
                          : std::vector<std::string>{"extract", scene.handed.string(), "-o",
                                                     scene.output.string()};
    // Standard output is captured so nothing reaches the test log, but only the error text is
    // checked.
    std::ostringstream out;
    std::ostringstream err;
    WorkflowEnd run;
    run.exit = RunCli(args, out, err);
    run.err = err.str();
    return run;
}

// ---- what must hold afterwards, whatever the row ----------------------------------------------

// The scene as it was, apart from the output (which the workflow may fill).
hostile::TreeRecord OutsideTheOutput(hostile::TreeRecord record, const fs::path& root,
                                     const fs::path& output) {
    // With root as base, /dev/full gives a path starting with "..", so nothing is erased; root/out
    // gives "out", erasing "out" and everything recorded under it.
    const std::string inside = output.lexically_relative(root).string();
    if (inside.empty() || inside.starts_with(".."))
        return record;
    std::erase_if(record, [&](const auto& entry) {
        // Matching "out/" rather than the bare prefix "out" keeps a sibling such as "outer" in the
        // record.
        return entry.first == inside || entry.first.starts_with(inside + "/");
    });
    return record;
}

// from_chars reads the digits at the front: "001 - B.syx" gives 1; a name starting with no digit,
// or with a space or sign, gives nullopt.
std::optional<size_t> LeadingNumber(const std::string& fileName) {
    size_t number = 0;
    const auto [end, error] =
        std::from_chars(fileName.data(), fileName.data() + fileName.size(), number);
    if (error != std::errc() || end == fileName.data())
        return std::nullopt;
    return number;
}

// Every extracted file holds exactly the bytes of the record its number names: no partial file.
void ExpectExtractedFilesWhole(const Scene& scene, const Bytes& bank, const Outcome& outcome) {
    // RegularFilesIn sorts by name and skips links, so a link left in place neither counts toward
    // presetFiles nor gets its bytes compared.
    const std::vector<fs::path> files = hostile::RegularFilesIn(scene.output);
    EXPECT_EQ(files.size(), static_cast<size_t>(outcome.presetFiles));
    // Cut from the bytes read before the run; when the handed path was not read this is empty and
    // any extracted file fails the index check.
    const std::vector<sysex::t_preset> records = sysex::CutBank(bank);
    for (const fs::path& file : files) {
        const std::optional<size_t> index = LeadingNumber(file.filename().string());
        ASSERT_TRUE(index && *index < records.size()) << file;
        const auto expected = records[*index].Bytes();
        // Each file must equal its whole record byte for byte, so a file cut short by a failing
        // write fails here.
        EXPECT_EQ(fixtures::ReadFile(file), Bytes(expected.begin(), expected.end())) << file;
    }
    // Rows list only the leading names, such as two of the 384 files, so the loop stops at the
    // shorter of the two lists.
    for (size_t i = 0; i < outcome.names.size() && i < files.size(); ++i)
        EXPECT_EQ(files[i].filename().string(), outcome.names[i]);
}

void ExpectBankWithSlots(const Scene& scene, const Outcome& outcome) {
    ASSERT_TRUE(fs::is_regular_file(scene.output)) << "no bank at " << scene.output;
    const Bytes bank = fixtures::ReadFile(scene.output);
    const std::vector<sysex::t_preset> bankSlots = sysex::CutBank(bank);
    // A bank is exactly 128 slots even when few presets were found; the slots after the named ones
    // must carry empty names.
    ASSERT_EQ(bankSlots.size(), kBankSlots);
    for (size_t slot = 0; slot < kBankSlots; ++slot) {
        const std::string expected = slot < outcome.names.size() ? outcome.names[slot] : "";
        EXPECT_EQ(bankSlots[slot].presetName, expected) << "slot " << slot;
        // Byte 7 of each slot's bytes must equal its slot index, although every preset laid for
        // build rows was made with number 0.
        EXPECT_EQ(static_cast<size_t>(bankSlots[slot].presetBytes[7]), slot) << "slot " << slot;
    }
}

class HostileInputTest : public ::testing::TestWithParam<std::tuple<HostileCase, Face>> {};

TEST_P(HostileInputTest, EndsAsAUserShouldSeeWithNothingPartialLeft) {
    const auto& [row, face] = GetParam();
    const fixtures::TempDir dir;
    const Scene scene = row.lay(dir.Path());
    // GTEST_SKIP returns from the test, so nothing below runs on a machine that could not lay the
    // scene.
    if (!scene.skipReason.empty())
        GTEST_SKIP() << scene.skipReason;
    std::error_code error;
    // The error-code overloads let a FIFO, dangling link or loop count as no bank instead of
    // throwing; is_regular_file follows links, so a link to /dev/zero is not one, and the size cap
    // keeps the sparse giant from being read here.
    const bool handedIsBank = fs::is_regular_file(scene.handed, error) &&
                              fs::file_size(scene.handed, error) < (uintmax_t{64} << 20);
    const Bytes bank = handedIsBank ? fixtures::ReadFile(scene.handed) : Bytes{};
    // Recorded after the scene is laid and its bytes read, so only the workflow's own changes can
    // differ afterwards.
    const hostile::TreeRecord before = hostile::RecordTree(dir.Path());

    const Outcome& expected = row.outcome;
    if (face == Face::Document) {
        const WorkflowEnd run = ThroughDocument(row.job, scene);
        EXPECT_EQ(run.succeeded, expected.succeeds);
        EXPECT_EQ(run.tells, expected.tells);
        if (expected.statusHas == nullptr) {
            // The message is built only when the expectation fails, which is exactly when status
            // holds a value.
            EXPECT_FALSE(run.status) << run.status->toStdString();
        } else {
            ASSERT_TRUE(run.status);
            EXPECT_TRUE(run.status->contains(QString::fromUtf8(expected.statusHas)))
                << run.status->toStdString();
        }
    } else {
        const WorkflowEnd run = ThroughCli(row.job, scene);
        EXPECT_EQ(run.exit, expected.cliExit) << run.err;
        EXPECT_NE(run.err.find(expected.cliErrorHas), std::string::npos) << run.err;
    }

    // Apart from the output, every entry must keep its kind, size, digest or link target: a stray
    // or half-written file beside the output fails here.
    EXPECT_EQ(OutsideTheOutput(hostile::RecordTree(dir.Path()), dir.Path(), scene.output),
              OutsideTheOutput(before, dir.Path(), scene.output))
        << "something beside the output changed";
    // Runs only when the output is a folder, so file and device targets are left to the row's own
    // checks.
    if (row.job == Job::Extract && fs::is_directory(scene.output, error))
        ExpectExtractedFilesWhole(scene, bank, expected);
    // A failed build is not checked for a bank; the tree check and the row's own checks cover what
    // it left.
    if (row.job == Job::Build && expected.succeeds)
        ExpectBankWithSlots(scene, expected);
    if (row.afterwards)
        row.afterwards(scene);
}

// Rows show by name in test listings, not as bytes.
void PrintTo(const HostileCase& row, std::ostream* os) {
    *os << row.name;
}
void PrintTo(Face face, std::ostream* os) {
    *os << (face == Face::Document ? "document" : "cli");
}

std::string RowName(const ::testing::TestParamInfo<HostileInputTest::ParamType>& info) {
    const auto& [row, face] = info.param;
    // Gives names such as EmptyFile_Document and EmptyFile_Cli, so each row's name must be unique
    // and fit a test name.
    return std::string(row.name) + (face == Face::Document ? "_Document" : "_Cli");
}

// Combine pairs every row with both faces, so each row runs twice.
INSTANTIATE_TEST_SUITE_P(Table, HostileInputTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Face::Document, Face::Cli)),
                         RowName);

} // namespace
