// Where kept banks go: the XDG data folder read as the system gives it, and each keeping into a
// folder of its own. Each case checks what stands on disk at the end, and what the unit holds.
#include "document/BackupFolders.h"
#include "document/DeviceWorkflows.h"

#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::ToQString;
using Kind = DeviceOutcome::Kind;

// An environment variable set (or unset, for a null value) while the object lives, then put
// back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_before(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (m_before.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_before);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    QByteArray m_before;
};

// The current folder moved into `folder` while the object lives.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const fs::path& folder) : m_before(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedCurrentFolder() { fs::current_path(m_before); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    fs::path m_before;
};

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

QByteArray Encoded(const fs::path& path) {
    return QByteArray::fromStdString(path.string());
}

// A relative value is no data folder (the XDG rule): the home's .local/share is used, and
// nothing is made under the current folder.
TEST(BackupFolders, ARelativeDataHomeIsIgnored) {
    // clang-format off
    const struct { const char* name; QByteArray value; } cases[] = {
        {"relative",  QByteArrayLiteral("relative/data")},
        {"dot",       QByteArrayLiteral("./data")},
        {"empty",     QByteArrayLiteral("")},
        {"unset",     QByteArray()},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::TempDir dir;
        fs::create_directories(dir.Path() / "home");
        fs::create_directories(dir.Path() / "work");
        const ScopedVariable home("HOME", Encoded(dir.Path() / "home"));
        const ScopedVariable data("XDG_DATA_HOME", c.value);
        const ScopedCurrentFolder current(dir.Path() / "work");

        const QString expected =
            ToQString(dir.Path() / "home" / ".local" / "share" / "kestrune" / "backups");
        EXPECT_EQ(backupfolders::BackupsRoot(), expected);
        const backupfolders::MadeBackupFolder made =
            backupfolders::MakeNewBackupFolder(QDateTime::currentDateTime());
        ASSERT_FALSE(made.problem.has_value()) << made.problem->toStdString();
        EXPECT_TRUE(made.folder.startsWith(expected + u'/')) << made.folder.toStdString();
        EXPECT_TRUE(fs::is_directory(made.folder.toStdString()));
        EXPECT_TRUE(fs::is_empty(dir.Path() / "work"));
    }
}

// A data folder whose name is no UTF-8: never a folder beside it under a mended name. A send that
// would keep into it sends nothing and says why.
TEST(BackupFolders, ADataHomeThatIsNoTextIsNeverRenamed) {
    const fixtures::TempDir dir;
    const fs::path named = dir.Path() / "nu\xE9";
    fs::create_directories(named);
    const ScopedVariable data("XDG_DATA_HOME", Encoded(named));

    const backupfolders::MadeBackupFolder made =
        backupfolders::MakeNewBackupFolder(QDateTime::currentDateTime());
    ASSERT_TRUE(made.problem.has_value());
    EXPECT_TRUE(made.folder.isEmpty());

    const Bytes file = fake::NumberedBank(1);
    fixtures::WriteFile(dir.Path() / "b.syx", file);
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    fake::FakeUnit unit(behaviour);
    const std::map<int, Bytes> before = unit.Memory();
    ScriptedUiServices services;
    SendRequest request;
    request.file = ToQString(dir.Path() / "b.syx");
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome outcome = DeviceWorkflows(services).SendFile(request);

    EXPECT_EQ(outcome.kind, Kind::CouldNotWrite) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.keepingFailed);
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("Nothing was sent.")))
        << outcome.message.toStdString();
    EXPECT_TRUE(unit.DumpReceived().empty());
    EXPECT_EQ(unit.Memory(), before);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"b.syx", "nu\xE9"}));
    EXPECT_TRUE(fs::is_empty(named));
}

// A name taken when the folder is made (a link, another run's folder) is skipped for the next
// free one; the link's target and the other folder are left as they were.
TEST(BackupFolders, ANewFolderIsMadeNeverFoundOrFollowed) {
    const fixtures::TempDir dir;
    const ScopedVariable data("XDG_DATA_HOME", Encoded(dir.Path() / "data"));
    const fs::path backups = dir.Path() / "data" / "kestrune" / "backups";
    fs::create_directories(backups);
    fs::create_directories(dir.Path() / "elsewhere");
    const QDateTime when =
        QDateTime::fromString(QStringLiteral("2026-12-17T16:13:02"), Qt::ISODate);
    fs::create_directory_symlink(dir.Path() / "elsewhere", backups / "2026-12-17-161302");
    fs::create_directory(backups / "2026-12-17-161302-2");
    fs::create_symlink(dir.Path() / "missing", backups / "2026-12-17-161302-3");

    const backupfolders::MadeBackupFolder first = backupfolders::MakeNewBackupFolder(when);
    const backupfolders::MadeBackupFolder second = backupfolders::MakeNewBackupFolder(when);
    ASSERT_FALSE(first.problem.has_value()) << first.problem->toStdString();
    ASSERT_FALSE(second.problem.has_value()) << second.problem->toStdString();
    EXPECT_EQ(first.folder, ToQString(backups / "2026-12-17-161302-4"));
    EXPECT_EQ(second.folder, ToQString(backups / "2026-12-17-161302-5"));
    EXPECT_FALSE(fs::is_symlink(first.folder.toStdString()));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "elsewhere"));
    EXPECT_FALSE(fs::exists(dir.Path() / "missing")) << "a dangling link is not followed either";
}

} // namespace
