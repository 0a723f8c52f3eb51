// Nothing the user had is lost: a bank save that fails part-way leaves the old bank byte for
// byte (through the document's write seam, a real write error of the kernel, and /dev/full), a
// failed read builds nothing, a failed extraction leaves no partial file and never overwrites
// the bank it cuts, extraction never writes outside the chosen folder whatever stands there
// already, and an order list that could not be written is not taken for a whole one.
#include "HostileFiles.h"
#include "cli/CliMain.h"
#include "cli/CliServices.h"
#include "cli/InterruptFlag.h"
#include "document/CKestruneDoc.h"
#include "document/FaultyContentIo.h"
#include "files/SaveSignals.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using Replace = ScriptedUiServices::Replace;

constexpr size_t kBankSize = 128 * 6487;
const QString kDiskFull = QStringLiteral("No space left on device");
const QString kOnePreset = QStringLiteral("The folder and its subfolders contain 1 preset");

Bytes Preset(const std::string& name) {
    return fixtures::MakePreset({name, 3, 32, 0});
}

Bytes OldBank() {
    return fixtures::Concat({Preset("Old one"), Preset("Old two"), Preset("Old three")});
}

// A folder with one preset to build from, and the user's existing bank beside it.
struct BankOverwrite {
    fixtures::TempDir dir;
    fs::path folder = dir.Path() / "presets";
    fs::path bank = dir.Path() / "bank.syx";
    Bytes oldBank = OldBank();

    BankOverwrite() {
        fs::create_directory(folder);
        fixtures::WriteFile(folder / "Good.syx", Preset("Good"));
        fixtures::WriteFile(bank, oldBank);
    }
};

// The workflow failed as a failed save should end: the failure told once, naming the file and
// the reason; the count text kept; never a word of success.
void ExpectFailedSaveTold(bool succeeded, const ScriptedUiServices& services, const QString& path,
                          const QString& reason) {
    EXPECT_FALSE(succeeded);
    const QStringList tells = services.Tells();
    ASSERT_EQ(tells.size(), 1);
    EXPECT_TRUE(tells[0].contains(QStringLiteral("Could not write to file ") + path))
        << tells[0].toStdString();
    EXPECT_TRUE(tells[0].contains(reason)) << tells[0].toStdString();
    EXPECT_EQ(services.LastStatusText(), kOnePreset);
    for (const QString& question : services.Questions())
        EXPECT_FALSE(question.contains(QStringLiteral("successfully"))) << question.toStdString();
}

struct PartWayFault {
    const char* name;
    size_t bytesBeforeFailure;
};

void PrintTo(const PartWayFault& fault, std::ostream* os) {
    *os << fault.name;
}

class FailedBankSaveTest : public ::testing::TestWithParam<PartWayFault> {};

TEST_P(FailedBankSaveTest, LeavesTheOldBankByteForByte) {
    BankOverwrite scene;
    const hostile::TreeRecord before = hostile::RecordTree(scene.dir.Path());
    FaultyContentIo io;
    io.writeFault = {0, GetParam().bytesBeforeFailure};
    io.faultReason = kDiskFull;
    ScriptedUiServices services(
        {.saveFile = fixtures::ToQString(scene.bank), .buildEmptyBank = true}, Replace::Always);
    CKestruneDoc document(services, services, io);

    const bool succeeded = document.OpenPath(fixtures::ToQString(scene.folder)).Succeeded();

    ExpectFailedSaveTold(succeeded, services, fixtures::ToQString(scene.bank), kDiskFull);
    EXPECT_EQ(fixtures::ReadFile(scene.bank), scene.oldBank);
    EXPECT_EQ(hostile::RecordTree(scene.dir.Path()), before) << "a temporary file was left";
}

TEST_P(FailedBankSaveTest, ThroughALinkLeavesLinkAndBankAsTheyWere) {
    BankOverwrite scene;
    const fs::path store = scene.dir.Path() / "store";
    fs::create_directory(store);
    fs::rename(scene.bank, store / "real.syx");
    hostile::MakeLink("store/real.syx", scene.bank);
    const hostile::TreeRecord before = hostile::RecordTree(scene.dir.Path());
    FaultyContentIo io;
    io.writeFault = {0, GetParam().bytesBeforeFailure};
    io.faultReason = kDiskFull;
    ScriptedUiServices services(
        {.saveFile = fixtures::ToQString(scene.bank), .buildEmptyBank = true}, Replace::Always);
    CKestruneDoc document(services, services, io);

    EXPECT_FALSE(document.OpenPath(fixtures::ToQString(scene.folder)).Succeeded());

    EXPECT_EQ(hostile::RecordTree(scene.dir.Path()), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(PartWay, FailedBankSaveTest, ::testing::Values(
    PartWayFault{"BeforeTheFirstByte",    0},
    PartWayFault{"AfterOneByte",          1},
    PartWayFault{"AfterTheFirstSlot",     6487},
    PartWayFault{"BeforeTheLastByte",     kBankSize - 1}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// Files may grow no larger than the limit while it is set: the kernel fails the write with
// "File too large", a real write error part-way through the bank.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_saved.rlim_max};
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    bool IsSet() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
    bool m_set = false;
};

TEST(FailedBankSave, ARealWriteErrorPartWayLeavesTheOldBank) {
    BankOverwrite scene;
    const hostile::TreeRecord before = hostile::RecordTree(scene.dir.Path());
    ScriptedUiServices services(
        {.saveFile = fixtures::ToQString(scene.bank), .buildEmptyBank = true}, Replace::Always);
    CKestruneDoc document(services, services);
    bool succeeded = true;
    {
        const FileSizeLimit limit(100000);
        ASSERT_TRUE(limit.IsSet());
        succeeded = document.OpenPath(fixtures::ToQString(scene.folder)).Succeeded();
    }
    ExpectFailedSaveTold(succeeded, services, fixtures::ToQString(scene.bank), QString());
    EXPECT_EQ(hostile::RecordTree(scene.dir.Path()), before) << "old bank changed or file left";
}

TEST(FailedBankSave, OntoDevFullIsToldAndChangesNothing) {
    BankOverwrite scene;
    const hostile::TreeRecord before = hostile::RecordTree(scene.dir.Path());
    ScriptedUiServices services({.saveFile = QStringLiteral("/dev/full"), .buildEmptyBank = true},
                                Replace::Always);
    CKestruneDoc document(services, services);

    const bool succeeded = document.OpenPath(fixtures::ToQString(scene.folder)).Succeeded();

    ExpectFailedSaveTold(succeeded, services, QStringLiteral("/dev/full"), kDiskFull);
    EXPECT_EQ(hostile::RecordTree(scene.dir.Path()), before);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(fs::exists(fs::symlink_status("/dev/full.syx")));
}

TEST(FailedBankBuild, AReadErrorPartWayBuildsAndSavesNothing) {
    BankOverwrite scene;
    const hostile::TreeRecord before = hostile::RecordTree(scene.dir.Path());
    FaultyContentIo io;
    io.readFault = {0, 100};
    ScriptedUiServices services(
        {.saveFile = fixtures::ToQString(scene.bank), .buildEmptyBank = true}, Replace::Always);
    CKestruneDoc document(services, services, io);

    EXPECT_FALSE(document.OpenPath(fixtures::ToQString(scene.folder)).Succeeded());

    ASSERT_EQ(services.Tells().size(), 1);
    EXPECT_TRUE(services.Tells()[0].contains(fixtures::ToQString(scene.folder / "Good.syx")));
    EXPECT_EQ(services.Count(ScriptedUiServices::Shown::SaveDialog), 0);
    EXPECT_EQ(hostile::RecordTree(scene.dir.Path()), before);
}

TEST(FailedExtraction, AFileFailingPartWayIsNotLeftAndTheOthersAreWhole) {
    const fixtures::TempDir dir;
    const std::vector<Bytes> presets{Preset("A"), Preset("B"), Preset("C"), Preset("D")};
    fixtures::WriteFile(dir.Path() / "bank.syx", fixtures::Concat(presets));
    fs::create_directory(dir.Path() / "out");
    FaultyContentIo io;
    io.writeFault = {2, 100};
    io.faultReason = kDiskFull;
    ScriptedUiServices services(
        {.folder = fixtures::ToQString(dir.Path() / "out"), .buildEmptyBank = true},
        Replace::Always);
    CKestruneDoc document(services, services, io);

    EXPECT_FALSE(document.OpenPath(fixtures::ToQString(dir.Path() / "bank.syx")).Succeeded());

    const fs::path out = dir.Path() / "out";
    EXPECT_EQ(services.LastStatusText(), QStringLiteral("Could not write to file ") +
                                             fixtures::ToQString(out / "002 - C.syx"));
    EXPECT_EQ(
        hostile::RegularFilesIn(out),
        (std::vector<fs::path>{out / "000 - A.syx", out / "001 - B.syx", out / "003 - D.syx"}));
    EXPECT_EQ(fixtures::ReadFile(out / "000 - A.syx"), presets[0]);
    EXPECT_EQ(fixtures::ReadFile(out / "001 - B.syx"), presets[1]);
    EXPECT_EQ(fixtures::ReadFile(out / "003 - D.syx"), presets[3]);
}

// What already stands in the chosen folder under the name of a file the extraction writes.
struct StandingEntry {
    const char* name;
    std::function<void(const fs::path& entry, const fs::path& outside)> lay;
};

// clang-format off
const StandingEntry kStandingEntries[] = {
    {"LinkToAFileOutside",   [](const fs::path& e, const fs::path& o) { hostile::MakeLink(o / "precious.syx", e); }},
    {"LinkToAFolderOutside", [](const fs::path& e, const fs::path& o) { hostile::MakeLink(o, e); }},
    {"DanglingLinkOutside",  [](const fs::path& e, const fs::path& o) { hostile::MakeLink(o / "made-outside.syx", e); }},
    {"RelativeLinkUpwards",  [](const fs::path& e, const fs::path&)   { hostile::MakeLink("../outside/precious.syx", e); }},
    {"Fifo",                 [](const fs::path& e, const fs::path&)   { hostile::MakeFifo(e); }},
};
// clang-format on

void PrintTo(const StandingEntry& entry, std::ostream* os) {
    *os << entry.name;
}

class ExtractionContainmentTest : public ::testing::TestWithParam<StandingEntry> {};

TEST_P(ExtractionContainmentTest, WritesOnlyPlainFilesInsideTheChosenFolder) {
    const fixtures::TempDir dir;
    const fs::path outside = dir.Path() / "outside";
    const fs::path out = dir.Path() / "out";
    fs::create_directories(outside);
    fs::create_directories(out);
    fixtures::WriteFile(outside / "precious.syx", {'k', 'e', 'e', 'p'});
    const std::vector<Bytes> presets{Preset("../outside/precious"), Preset("Lead")};
    fixtures::WriteFile(dir.Path() / "bank.syx", fixtures::Concat(presets));
    GetParam().lay(out / "001 - Lead.syx", outside);
    const hostile::TreeRecord outsideBefore = hostile::RecordTree(outside);
    ScriptedUiServices services({.folder = fixtures::ToQString(out), .buildEmptyBank = true},
                                Replace::Always);
    CKestruneDoc document(services, services);

    EXPECT_TRUE(document.OpenPath(fixtures::ToQString(dir.Path() / "bank.syx")).Succeeded());

    EXPECT_EQ(hostile::RecordTree(outside), outsideBefore);
    EXPECT_EQ(hostile::RegularFilesIn(out),
              (std::vector<fs::path>{out / "000 - ..outsideprecious.syx", out / "001 - Lead.syx"}));
    EXPECT_EQ(fixtures::ReadFile(out / "001 - Lead.syx"), presets[1]);
    EXPECT_EQ(hostile::RecordTree(out).size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(AlreadyThere, ExtractionContainmentTest,
                         ::testing::ValuesIn(kStandingEntries),
                         [](const auto& row) { return std::string(row.param.name); });

// A bank whose file name is the name its first preset is extracted to, extracted into its own
// folder: that one preset is not written, so the bank itself stays whole, and the failure shows.
TEST(FailedExtraction, NeverWritesOverTheBankBeingExtracted) {
    const fixtures::TempDir dir;
    const fs::path bank = dir.Path() / "000 - Lead.syx";
    const Bytes bankBytes = fixtures::Concat({Preset("Lead"), Preset("Clean")});
    fixtures::WriteFile(bank, bankBytes);
    ScriptedUiServices services({.folder = fixtures::ToQString(dir.Path()), .buildEmptyBank = true},
                                Replace::Always);
    CKestruneDoc document(services, services);

    EXPECT_FALSE(document.OpenPath(fixtures::ToQString(bank)).Succeeded());

    EXPECT_TRUE(fixtures::ReadFile(bank) == bankBytes)
        << "the bank is now " << fs::file_size(bank) << " bytes instead of " << bankBytes.size();
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "001 - Clean.syx"), Preset("Clean"));
    EXPECT_EQ(services.LastStatusText(),
              QStringLiteral("Could not write to file ") + fixtures::ToQString(bank));
}

// Every write to it fails, as standard output redirected to a full disk does.
class FullDiskBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// `kestrune-cli list DIR > order.txt` on a full disk: an order file cut short must not pass for
// a whole one.
TEST(CliOutput, ListFailsWhenItsOutputCannotBeWritten) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "Good.syx", Preset("Good"));
    FullDiskBuffer full;
    std::ostream out(&full);
    std::ostringstream err;

    const ExitCode exit = RunCli({"list", dir.Path().string()}, out, err);

    EXPECT_EQ(exit, ExitCode::Failure);
    EXPECT_FALSE(err.str().empty());
}

// A FIFO chosen as the bank's file (the save dialog shows it like a file) with no program
// reading from it: the save fails at once instead of waiting for a reader for good.
TEST(FailedBankSave, ToAFifoThatNobodyReadsFailsWithoutWaiting) {
    const fixtures::TempDir dir;
    fs::create_directory(dir.Path() / "presets");
    fixtures::WriteFile(dir.Path() / "presets" / "Good.syx", Preset("Good"));
    const fs::path fifo = dir.Path() / "sink.syx";
    hostile::MakeFifo(fifo);
    std::signal(SIGPIPE, SIG_IGN);
    auto save = std::async(std::launch::async, [&] {
        ScriptedUiServices services({.saveFile = fixtures::ToQString(fifo), .buildEmptyBank = true},
                                    Replace::Always);
        CKestruneDoc document(services, services);
        return document.OpenPath(fixtures::ToQString(dir.Path() / "presets")).Succeeded();
    });

    const bool finished = save.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!finished) {
        // A reader that leaves at once lets the blocked open through; the write then fails.
        ::close(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    }
    EXPECT_FALSE(save.get());
    EXPECT_TRUE(finished) << "the save waited for a reader of the FIFO";
}

// Signals that come while the bank is written: raised inside the write, once its bytes are in
// the temporary file.
class SignalledContentIo : public FileContentIo {
public:
    explicit SignalledContentIo(std::vector<int> raised) : m_signals(std::move(raised)) {}
    bool WriteAll(QIODevice& device, std::span<const uint8_t> bytes, QString& reason) override {
        const bool written = FileContentIo::WriteAll(device, bytes, reason);
        for (const int signal : m_signals)
            std::raise(signal);
        return written;
    }

private:
    std::vector<int> m_signals;
};

// A signal that ends the program in the middle of a save (a second Ctrl+C, SIGTERM, SIGHUP)
// first removes the save's temporary file: the old bank stays and nothing else is left. The
// first Ctrl+C alone gives the save up.
TEST(EndedSave, LeavesTheOldBankAndNoTemporaryFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // clang-format off
    const struct { const char* name; std::vector<int> raised; bool interruptFlag; } kCases[] = {
        {"SecondCtrlC", {SIGINT, SIGINT}, true},
        {"CtrlC",       {SIGINT},         false},
        {"Terminate",   {SIGTERM},        false},
        {"HangUp",      {SIGHUP},         false},
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        BankOverwrite scene;
        const hostile::TreeRecord before = hostile::RecordTree(scene.dir.Path());
        const auto save = [&] {
            for (const int signal : row.raised)
                std::signal(signal, SIG_DFL);
            SetUpSaveSignals();
            std::optional<InterruptFlag> interrupt;
            if (row.interruptFlag)
                interrupt.emplace();
            SignalledContentIo io(row.raised);
            ScriptedUiServices services(
                {.saveFile = fixtures::ToQString(scene.bank), .buildEmptyBank = true},
                Replace::Always);
            CKestruneDoc document(services, services, io);
            document.OpenPath(fixtures::ToQString(scene.folder));
        };

        EXPECT_EXIT(save(), ::testing::KilledBySignal(row.raised.back()), "");

        EXPECT_EQ(hostile::RecordTree(scene.dir.Path()), before)
            << "the old bank changed or a temporary file was left";
    }
}

TEST(EndedSave, TheFirstCtrlCGivesTheSaveUp) {
    BankOverwrite scene;
    const hostile::TreeRecord before = hostile::RecordTree(scene.dir.Path());
    const InterruptFlag interrupt;
    SignalledContentIo io({SIGINT});
    CliAnswers answers;
    answers.bankPath = fixtures::ToQString(scene.bank);
    answers.replaceExistingBank = true;
    std::ostringstream out;
    std::ostringstream err;
    CliServices services(answers, out, err);
    CKestruneDoc document(services, services, io);

    const WorkflowOutcome outcome = document.OpenPath(fixtures::ToQString(scene.folder));

    EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::Cancelled);
    EXPECT_EQ(hostile::RecordTree(scene.dir.Path()), before);
    EXPECT_EQ(err.str(), "");
}

} // namespace
