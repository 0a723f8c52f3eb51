// The faults found by trying to break the first release, each through the real file system:
// links, hard links, a full disk by RLIMIT_FSIZE, a second process taking a name meanwhile.
#include "WorkflowTest.h"
#include "files/NativeName.h"
#include "sysex/EmptyPreset.h"

#include <QFile>
#include <QIODevice>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Lowers the largest file this process may write while it lives; a write beyond it fails as on
// a full disk (EFBIG) instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Before the bank's bytes are written, another process puts a file under the chosen name.
class NameTakenMeanwhileIo : public FileContentIo {
public:
    explicit NameTakenMeanwhileIo(QString path) : m_path(std::move(path)) {}
    bool WriteAll(QIODevice& device, std::span<const uint8_t> bytes, QString& reason) override {
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd =
                ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const bool wrote = fd >= 0 && ::write(fd, "other", 5) == 5;
            ::_exit(wrote ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return FileContentIo::WriteAll(device, bytes, reason);
    }

private:
    QString m_path;
};

class ReliabilityTest : public WorkflowTest {
protected:
    QString BankOfThree() {
        return Put("bank.syx", fixtures::Concat({Preset("A"), Preset("B"), Preset("C")}));
    }
    bool ExtractTo(const QString& bank, const QString& folder) {
        m_ui.folderAnswers.push_back(folder);
        return m_doc.OpenPath(bank).Succeeded();
    }
    // Builds from the folder "in" and saves to the path.
    WorkflowOutcome BuildInto(CKestruneDoc& document, const QString& path) {
        m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
        m_ui.saveAnswers.push_back(path);
        return document.OpenPath(PathOf("in"));
    }
};

TEST_F(ReliabilityTest, ExtractionOnAFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    const QString out = MakeFolder("out");
    const Bytes old(100, 0x11);
    Put("out/000 - A.syx", old);
    const QString bank = BankOfThree();
    bool written = true;
    {
        const FileSizeLimit full(1000);
        written = ExtractTo(bank, out);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"000 - A.syx"});
    EXPECT_EQ(ReadBytes(out + "/000 - A.syx"), old);
}

TEST_F(ReliabilityTest, ExtractionReplacesAHardLinkByNameAndLeavesTheFileElsewhere) {
    const QString out = MakeFolder("out");
    const Bytes outsideBytes(7, 0x44);
    const QString outside = Put("elsewhere/kept.syx", outsideBytes);
    fs::create_hard_link(ToPath(outside), ToPath(out + "/001 - B.syx"));

    ASSERT_TRUE(ExtractTo(BankOfThree(), out));

    EXPECT_EQ(ReadBytes(outside), outsideBytes);
    EXPECT_EQ(ReadBytes(out + "/001 - B.syx"), Preset("B"));
    EXPECT_EQ(fs::hard_link_count(ToPath(outside)), 1u);
}

TEST_F(ReliabilityTest, ANewNameTakenByAnotherProgramMeanwhileIsNeverReplaced) {
    PutPresets("in", 1);
    const QString target = PathOf("new bank.syx");
    NameTakenMeanwhileIo io(target);
    CKestruneDoc document(m_ui, m_ui, io);

    const WorkflowOutcome outcome = BuildInto(document, target);

    EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::CouldNotWrite);
    EXPECT_EQ(ReadBytes(target), (Bytes{'o', 't', 'h', 'e', 'r'}));
    EXPECT_EQ(m_ui.Texts(Shown::Warning), QStringList("Could not write to file " + target +
                                                      "\nanother file took this name meanwhile"));
    EXPECT_EQ(NamesIn(PathOf("")), (std::vector<std::string>{"in", "new bank.syx"}));
}

TEST_F(ReliabilityTest, AConfirmedReplaceKeepsOwnerGroupAndPermissions) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the old bank another owner";
    PutPresets("in", 1);
    const QString target = Put("bank.syx", Bytes(10, 0x11));
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    ASSERT_TRUE(BuildInto(m_doc, target).Succeeded());

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(target), fixtures::BuiltBank({Preset("Preset 0")}));
}

TEST_F(ReliabilityTest, ABankWithTheLongestNameTheFileSystemAllowsIsReplaced) {
    PutPresets("in", 1);
    const std::string longest(static_cast<size_t>(::pathconf("/tmp", _PC_NAME_MAX)) - 4, 'b');
    const QString target = Put(longest + ".syx", Bytes(10, 0x11));

    ASSERT_TRUE(BuildInto(m_doc, target).Succeeded())
        << m_ui.Texts(Shown::Warning).join("|").toStdString();

    EXPECT_EQ(ReadBytes(target), fixtures::BuiltBank({Preset("Preset 0")}));
    EXPECT_EQ(NamesIn(PathOf("")), (std::vector<std::string>{longest + ".syx", "in"}));
}

TEST_F(ReliabilityTest, ASaveThatFailsSaysTheSystemsReason) {
    PutPresets("in", 1);
    const QString target = PathOf("missing/bank.syx");

    const WorkflowOutcome outcome = BuildInto(m_doc, target);

    EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::CouldNotWrite);
    EXPECT_EQ(outcome.reason, "No such file or directory");
    EXPECT_EQ(m_ui.Texts(Shown::Warning),
              QStringList("Could not write to file " + target + "\nNo such file or directory"));
}

// What bank assembly reads must be a whole preset: a copy cut short, or a file another program
// swapped for another kind of dump after the scan, takes no slot and is told.
TEST_F(ReliabilityTest, APresetThatIsNoWholeDumpWhenReadIsToldAndTakesNoSlot) {
    const Bytes good = Preset("Good");
    const QString first = Put("in/0.syx", good);
    const QString cut = Put("in/1.syx", Bytes(good.begin(), good.begin() + 3072));
    const QString swapped = Put("in/2.syx", Preset("Swapped"));
    const QString otherModel =
        Put("in/3.syx", fixtures::MakePreset({.name = "Six", .modelByte = 6}));
    const QString last = Put("in/4.syx", Preset("Last"));
    m_doc.ScanFolder(PathOf("in"));
    ASSERT_EQ(m_doc.PresetPaths(), QStringList({first, cut, swapped, otherModel, last}));
    m_ui.reorderAnswers.push_back([&](QStringList&) {
        Bytes cabinet = fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A}, 3000);
        fixtures::WriteFile(ToPath(swapped), cabinet);
        return true;
    });

    Bytes bank;
    ASSERT_TRUE(m_doc.BuildBank(bank));

    EXPECT_EQ(
        m_ui.Texts(Shown::Warning),
        QStringList(
            {"File " + cut + " is not a whole preset: a message in it is cut short or broken",
             "File " + swapped +
                 " is not a whole preset: it does not begin with a "
                 "preset's header message",
             "File " + otherModel + " is not a whole preset: it is not of the bank's model"}));
    EXPECT_EQ(bank, fixtures::BuiltBank({good, Preset("Last")}));
}

// Three links to one shared folder at every level once made the scan exponential.
TEST_F(ReliabilityTest, TheScanEntersEachFolderOnceAndListsEachPresetOnce) {
    const QString shared = Put("tree/shared/one.syx", Preset("One"));
    std::string level = "tree";
    for (int depth = 0; depth < 8; ++depth) {
        for (const char* name : {"a", "b", "c"})
            MakeLink(level + "/" + name, ToPath(PathOf("tree/shared")).string());
        MakeFolder(level + "/next");
        level += "/next";
    }
    fs::create_hard_link(ToPath(shared), ToPath(PathOf("tree/zz hard link.syx")));

    m_doc.ScanFolder(PathOf("tree"));

    EXPECT_EQ(m_doc.PresetPaths(), QStringList(PathOf("tree/a/one.syx")));
    EXPECT_TRUE(m_doc.SkippedEntries().empty());
}

// Preset files and folders named with bytes that are no UTF-8 text (names copied from an old
// Windows machine) are built from by their own bytes; two names that differ only there (é and è
// in Latin-1) stay two presets, as they would both be one name mended to U+FFFD.
TEST_F(ReliabilityTest, PresetsNamedByBytesThatAreNoTextAreBuiltFromTheirOwnFiles) {
    const Bytes good = Preset("Good");
    const Bytes acute = Preset("Acute");
    const Bytes grave = Preset("Grave");
    const Bytes deeper = Preset("Deeper");
    Put("in/1 good.syx", good);
    fixtures::WriteFile(m_temp.Path() / "in/2 Latin1 \xE9.syx", acute);
    fixtures::WriteFile(m_temp.Path() / "in/3 Latin1 \xE8.syx", grave);
    fs::create_directory(m_temp.Path() / "in/4 sub \xE9");
    fixtures::WriteFile(m_temp.Path() / "in/4 sub \xE9/x.syx", deeper);
    const QString out = PathOf("bank.syx");

    EXPECT_TRUE(BuildInto(m_doc, out).Succeeded());

    EXPECT_TRUE(m_ui.skippedTold.empty());
    ASSERT_EQ(m_ui.reorderInputs.size(), 1u);
    ASSERT_EQ(m_ui.reorderInputs.front().size(), 4);
    EXPECT_EQ(NativeName(m_ui.reorderInputs.front()[1]),
              QByteArray::fromStdString((m_temp.Path() / "in/2 Latin1 \xE9.syx").string()));
    EXPECT_EQ(ReadBytes(out), fixtures::BuiltBank({good, acute, grave, deeper}));
}

// The folder opened, and a bank opened to extract, may themselves be named by bytes that are no
// text: each is found by its own bytes (a file manager drops them so).
TEST_F(ReliabilityTest, AFolderAndABankNamedByBytesThatAreNoTextAreOpened) {
    const Bytes first = Preset("First");
    const Bytes second = Preset("Second");
    const fs::path folder = m_temp.Path() / "Caf\xE9";
    fs::create_directory(folder);
    fixtures::WriteFile(folder / "1.syx", first);
    fixtures::WriteFile(folder / "2.syx", second);
    const QString folderText = PathFromNative(QByteArray::fromStdString(folder.string()));
    const QString bank = PathFromNative(QByteArray::fromStdString((folder / "b\xE9.syx").string()));
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    m_ui.saveAnswers.push_back(bank);

    ASSERT_TRUE(m_doc.OpenPath(folderText).Succeeded());
    EXPECT_EQ(fixtures::ReadFile(folder / "b\xE9.syx"), fixtures::BuiltBank({first, second}));

    const QString out = MakeFolder("out");
    EXPECT_TRUE(ExtractTo(bank, out));
    EXPECT_EQ(NamesIn(out).size(), 128u); // the two, and the empty presets filling the bank
}

TEST_F(ReliabilityTest, WhatTheScanCannotReadIsToldWithItsReasonBeforeTheReorderDialog) {
    Put("in/good.syx", Preset("Good"));
    std::string deep = "in";
    while (deep.size() < 4200)
        deep += "/" + std::string(200, 'd');
    // Made step by step: no single call may name a path this long.
    const int cwd = ::open(".", O_RDONLY);
    ASSERT_EQ(::chdir(m_temp.Path().c_str()), 0);
    for (const auto& part : fs::path(deep))
        if (part != "in") {
            ::mkdir(part.c_str(), 0755);
            ASSERT_EQ(::chdir(part.c_str()), 0);
        } else {
            ASSERT_EQ(::chdir("in"), 0);
        }
    fixtures::WriteFile("deep.syx", Preset("Deep"));
    ASSERT_EQ(::fchdir(cwd), 0);
    ::close(cwd);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::Cancel());

    EXPECT_FALSE(m_doc.OpenPath(PathOf("in")).Succeeded());

    EXPECT_EQ(m_doc.PresetPaths(), QStringList(PathOf("in/good.syx")));
    ASSERT_EQ(m_ui.skippedTold.size(), 1u);
    const std::vector<SkippedEntry>& skipped = m_ui.skippedTold.front();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].reason, "File name too long");
    const std::vector<Shown> kinds = m_ui.Kinds();
    EXPECT_EQ(std::vector<Shown>(kinds.end() - 2, kinds.end()),
              (std::vector<Shown>{Shown::SkippedList, Shown::ReorderDialog}));
    EXPECT_TRUE(m_ui.Texts(Shown::SkippedList)
                    .front()
                    .startsWith("These entries could not be read and are left out:\n"));
}

TEST_F(ReliabilityTest, TheScanAndTheBuildReportProgressAndStopWhenCancelled) {
    PutPresets("in", 3);
    m_ui.reorderAnswers.push_back(ScriptedUiServices::OkAsShown());
    m_ui.cancelAtCheck = 4; // three checks in the scan, then the first in the build

    const WorkflowOutcome outcome = m_doc.OpenPath(PathOf("in"));

    EXPECT_EQ(outcome.kind, WorkflowOutcome::Kind::Cancelled);
    EXPECT_FALSE(m_ui.progress.empty());
    EXPECT_EQ(m_ui.Count(Shown::SaveDialog), 0);
    EXPECT_EQ(m_io.readCalls, 1);
}

TEST_F(ReliabilityTest, TheDocumentKeepsTheFirst128AfterTheQuestionAndTheReorderDialog) {
    const QStringList presets = PutPresets("in", 130);
    m_ui.keepFirst128Answers = {KeepFirst128::Keep};
    m_ui.reorderAnswers.push_back(
        ScriptedUiServices::OkWithOrder(QStringList(presets).mid(2) + presets.first(2)));
    m_ui.saveAnswers.push_back(PathOf("out.syx"));

    ASSERT_TRUE(m_doc.OpenPath(PathOf("in")).Succeeded());

    EXPECT_EQ(m_ui.first128Counts, std::vector<qsizetype>{130});
    ASSERT_EQ(m_ui.reorderInputs.size(), 1u);
    EXPECT_EQ(m_ui.reorderInputs.front().size(), 130);
    std::vector<Bytes> expected;
    for (qsizetype i = 2; i < 130; ++i)
        expected.push_back(ReadBytes(presets[i]));
    EXPECT_EQ(ReadBytes(PathOf("out.syx")), fixtures::BuiltBank(expected));
}

} // namespace
