// Saving the built bank: a complete bank or none at all, write failures told, and targets that
// are links, devices or FIFOs kept for what they are.
#include "WorkflowTest.h"
#include "document/WorkflowTexts.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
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
        m_ui.yesNoAnswers.push_back(false);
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

} // namespace
