// Saving the built bank: a complete bank or none at all, write failures told, and targets that
// are links, devices or FIFOs kept for what they are.
#include "WorkflowTest.h"
#include "document/WorkflowTexts.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SaveBankTest : public WorkflowTest {
protected:
    void SetUp() override { m_presets = PutPresets("in", 2); }

    // Drops the folder and answers the save dialog with the target.
    bool BuildAndSaveTo(const QString& target) {
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        m_ui.saveAnswers.push_back(target);
        return m_doc.OpenPath(PathOf("in")).Succeeded();
    }
    Bytes ExpectedBank() const {
        return fixtures::BuiltBank({ReadBytes(m_presets[0]), ReadBytes(m_presets[1])});
    }

    // A failed save says so once, keeps the count text and never claims success.
    void ExpectToldFailure(const QString& target) const {
        const QStringList told = m_ui.Texts(Shown::Warning);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.front().startsWith("Could not write to file " + target + "\n"))
            << told.front().toStdString();
        EXPECT_EQ(m_ui.LastStatusText(), "The folder and its subfolders contain 2 presets");
        EXPECT_EQ(m_ui.Count(Shown::Question), 0);
    }

    QStringList m_presets;
};

TEST_F(SaveBankTest, ReplacesAnExistingBankWhole) {
    const QString target = Put("out/bank.syx", Bytes(900000, 0x11));

    EXPECT_TRUE(BuildAndSaveTo(target));

    EXPECT_EQ(ReadBytes(target), ExpectedBank());
    EXPECT_EQ(NamesIn(PathOf("out")), std::vector<std::string>{"bank.syx"});
}

TEST_F(SaveBankTest, AWriteFailingPartWayKeepsTheOldBankByteForByte) {
    const Bytes old = fixtures::Concat({Preset("Old A"), Preset("Old B")});
    const QString target = Put("out/bank.syx", old);
    m_io.writeFault = {.failingCall = 0, .bytesBeforeFault = 70000};

    EXPECT_FALSE(BuildAndSaveTo(target));

    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(NamesIn(PathOf("out")), std::vector<std::string>{"bank.syx"});
    ExpectToldFailure(target);
    EXPECT_TRUE(m_ui.Texts(Shown::Warning).front().endsWith(FaultyContentIo::kReason));
    EXPECT_EQ(m_doc.PresetPaths(), m_presets);
    EXPECT_TRUE(m_doc.CurrentPath().isEmpty());
}

TEST_F(SaveBankTest, AWriteFailingPartWayLeavesNoFileUnderANewName) {
    MakeFolder("out");
    m_io.writeFault = {.failingCall = 0, .bytesBeforeFault = 70000};

    EXPECT_FALSE(BuildAndSaveTo(PathOf("out/bank.syx")));

    EXPECT_TRUE(NamesIn(PathOf("out")).empty());
    ExpectToldFailure(PathOf("out/bank.syx"));
}

TEST_F(SaveBankTest, AFullDiskIsAClearFailureAndTheDeviceStaysADevice) {
    EXPECT_FALSE(BuildAndSaveTo("/dev/full"));

    ExpectToldFailure("/dev/full");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(SaveBankTest, AFifoIsWrittenThroughAndStaysAFifo) {
    const QString target = MakeFifo("out/pipe.syx");
    // The reader opens without waiting for a writer and drains the FIFO until the writer is done.
    const int reader = ::open(ToPath(target).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> saveReturned = false;
    Bytes received;
    std::thread drain([&] {
        uint8_t chunk[65536];
        while (true) {
            const ssize_t got = ::read(reader, chunk, sizeof chunk);
            if (got > 0)
                received.insert(received.end(), chunk, chunk + got);
            else if (got == 0 && saveReturned)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    const bool saved = BuildAndSaveTo(target);
    saveReturned = true;
    drain.join();
    ::close(reader);

    EXPECT_TRUE(saved);
    EXPECT_EQ(received, ExpectedBank());
    EXPECT_TRUE(fs::is_fifo(ToPath(target)));
}

TEST_F(SaveBankTest, ALinkIsFollowedAndStaysALink) {
    const QString real = Put("real/bank.syx", Bytes(10, 0x11));
    MakeLink("out/middle.syx", "../real/bank.syx");
    const QString link = MakeLink("out/link.syx", "middle.syx");

    EXPECT_TRUE(BuildAndSaveTo(link));

    EXPECT_EQ(ReadBytes(real), ExpectedBank());
    EXPECT_EQ(fs::read_symlink(ToPath(link)), "middle.syx");
    EXPECT_EQ(fs::read_symlink(ToPath(PathOf("out/middle.syx"))), "../real/bank.syx");
}

TEST_F(SaveBankTest, ADanglingLinkGetsItsTargetCreated) {
    MakeFolder("real");
    const QString link = MakeLink("out/link.syx", "../real/new.syx");

    EXPECT_TRUE(BuildAndSaveTo(link));

    EXPECT_EQ(ReadBytes(PathOf("real/new.syx")), ExpectedBank());
    EXPECT_TRUE(fs::is_symlink(ToPath(link)));
}

TEST_F(SaveBankTest, ALoopOfLinksCannotBeCreatedAndSaysWhy) {
    MakeLink("out/a.syx", "b.syx");
    MakeLink("out/b.syx", "a.syx");

    EXPECT_FALSE(BuildAndSaveTo(PathOf("out/a.syx")));

    EXPECT_EQ(m_ui.Texts(Shown::Warning),
              QStringList("Could not write to file " + PathOf("out/a.syx") +
                          "\nToo many levels of symbolic links"));
    EXPECT_EQ(m_ui.LastStatusText(), "The folder and its subfolders contain 2 presets");
    EXPECT_TRUE(fs::is_symlink(ToPath(PathOf("out/a.syx"))));
}

// A name that was free when chosen is never written through nor replaced, whatever takes it
// before the save: the save fails, saying so, and leaves the newcomer and what it leads to alone.
TEST_F(SaveBankTest, ANameTakenAfterTheChoiceIsNeitherWrittenThroughNorReplaced) {
    // clang-format off
    const struct { const char* name; std::function<void(const QString&)> take; } kCases[] = {
        {"File",              [this](const QString& path) { fixtures::WriteFile(ToPath(path), {'k', 'e', 'e', 'p'}); }},
        {"LinkToAFreeName",   [this](const QString& path) { fs::create_symlink(ToPath(PathOf("elsewhere.syx")), ToPath(path)); }},
        {"LinkToAFile",       [this](const QString& path) { fs::create_symlink(ToPath(Put("kept.syx", {'k'})), ToPath(path)); }},
        {"Fifo",              [](const QString& path) { ASSERT_EQ(::mkfifo(ToPath(path).c_str(), 0600), 0); }},
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        const QString target = PathOf(std::string("out-") + row.name + "/bank.syx");
        MakeFolder(std::string("out-") + row.name);
        m_ui.events.clear();
        m_ui.afterSaveChoice = [&] { row.take(target); };

        EXPECT_FALSE(BuildAndSaveTo(target));

        const QStringList told = m_ui.Tells();
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.front(),
                  "Could not write to file " + target + "\nanother file took this name meanwhile");
        EXPECT_EQ(NamesIn(PathOf(std::string("out-") + row.name)),
                  std::vector<std::string>{"bank.syx"});
    }
    EXPECT_EQ(ReadBytes(PathOf("out-File/bank.syx")), Bytes({'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(ToPath(PathOf("elsewhere.syx")))));
    EXPECT_EQ(ReadBytes(PathOf("kept.syx")), Bytes({'k'}));
    EXPECT_TRUE(fs::is_symlink(ToPath(PathOf("out-LinkToAFile/bank.syx"))));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(ToPath(PathOf("out-Fifo/bank.syx")))));
}

// A cancel (Ctrl+C on the command line) that comes while the bank is written or flushed gives the
// save up: no temporary file is left, and the old bank stays as it was.
TEST_F(SaveBankTest, ACancelDuringTheSaveLeavesTheOldBankAndNoTemporaryFile) {
    const Bytes old = fixtures::Concat({Preset("Old A"), Preset("Old B")});
    // clang-format off
    const struct { const char* name; int checksBeforeCancel; } kCases[] = {
        {"WhileWriting",  0}, // the check once every byte is written
        {"WhileFlushing", 1}, // the check once they are flushed to the disk
    };
    // clang-format on
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        const std::string folder = std::string("out-") + row.name;
        const QString target = Put(folder + "/bank.syx", old);
        m_ui.events.clear();
        m_ui.afterSaveChoice = [&] {
            m_ui.cancelAtCheck = m_ui.cancelChecks + row.checksBeforeCancel;
        };
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        m_ui.saveAnswers.push_back(target);

        const WorkflowOutcome outcome = m_doc.OpenPath(PathOf("in"));

        EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::Cancelled);
        EXPECT_EQ(m_ui.Count(Shown::Warning), 0);
        EXPECT_EQ(m_ui.Count(Shown::Question), 0);
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(NamesIn(PathOf(folder)), std::vector<std::string>{"bank.syx"});
        EXPECT_EQ(m_ui.cancelChecks - m_ui.cancelAtCheck, 1)
            << "the save asked once after the cancel";
        m_ui.cancelAtCheck = -1;
    }
}

} // namespace
