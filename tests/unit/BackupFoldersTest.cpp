// Where kept banks go: the XDG data folder read as the system gives it, and each keeping into a
// folder of its own. Each case checks what stands on disk at the end, and what the unit holds.
#include "unit/BackupFolders.h"
#include "files/NativeName.h"
#include "sysex/CabDump.h"
#include "unit/DeviceWorkflows.h"
#include "unit/UnitBackup.h"
#include "unit/UnitCabs.h"
#include "unit/UnitRestore.h"

#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>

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

// A path's text as Kestrune holds it.
QString ShownName(const fs::path& path) {
    return PathFromNative(Encoded(path));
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

// A data folder named with a byte that is no UTF-8 text, made from the raw bytes; and the name
// Qt mends it to (U+FFFD for the byte), which must never appear beside it.
const std::string kNoTextName = "nu\xE9";
const std::string kMendedName = "nu\xEF\xBF\xBD";

class NoTextDataHome : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    const fs::path named = dir.Path() / kNoTextName;
    const fs::path backups = named / "kestrune" / "backups";

    void SetUp() override { ASSERT_EQ(::mkdir(named.c_str(), 0777), 0); }

    // The one folder the backups root holds, checked to be the only one.
    fs::path OnlyKeptFolder() const {
        const std::set<std::string> folders = NamesIn(backups);
        EXPECT_EQ(folders.size(), 1u);
        return folders.empty() ? fs::path() : backups / *folders.begin();
    }

    ScopedVariable data{"XDG_DATA_HOME", QByteArray::fromStdString(named.string())};
};

// A kept send: the bank it overwrote inside the named folder, byte for byte; the send goes.
TEST_F(NoTextDataHome, AKeptSendKeepsInsideTheNamedFolder) {
    const Bytes file = fake::NumberedBank(0);
    fixtures::WriteFile(dir.Path() / "a.syx", file);
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    fake::FakeUnit unit(behaviour);
    const Bytes bankA = unit.HeldBank(0);
    const Bytes bankB = unit.HeldBank(1);
    ScriptedUiServices services;
    SendRequest request;
    request.file = ToQString(dir.Path() / "a.syx");
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome outcome =
        DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);
    unit.Stop();

    ASSERT_EQ(outcome.kind, Kind::Done) << outcome.message.toStdString();
    EXPECT_EQ(unit.HeldBank(0), file);
    EXPECT_EQ(unit.HeldBank(1), bankB);
    const fs::path kept = OnlyKeptFolder();
    EXPECT_EQ(NamesIn(kept), (std::set<std::string>{"bank-A.syx"}));
    EXPECT_EQ(fixtures::ReadFile(kept / "bank-A.syx"), bankA);
    EXPECT_EQ(outcome.keptIn, ShownName(kept));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"a.syx", kNoTextName}));
}

// A kept cab: the user cab a send overwrote inside the named folder, its cabs folder made there.
TEST_F(NoTextDataHome, AKeptCabSendKeepsInsideTheNamedFolder) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.cabs = fake::HeldCabs(10);
    const Bytes before = behaviour.cabs->at(5);
    fake::FakeUnit unit(behaviour);
    const Bytes cab = *sysex::PlaceCab(fixtures::MakeCabDumpAt("Hall", {0x7F}, 0x03, 9),
                                       {sysex::t_cab_place::Kind::UserCab, 5});
    fixtures::WriteFile(dir.Path() / "cab.syx", cab);
    ScriptedUiServices services;
    CabSendRequest request;
    request.file = ToQString(dir.Path() / "cab.syx");
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.place = sysex::t_cab_place{sysex::t_cab_place::Kind::UserCab, 5};
    request.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome outcome = UnitCabs(services, fixtures::MarkedAdvice()).SendCab(request);
    unit.Stop();

    ASSERT_TRUE(outcome.Succeeded()) << outcome.message.toStdString();
    EXPECT_EQ(unit.Cabs().at(5), cab);
    const fs::path kept = OnlyKeptFolder();
    EXPECT_EQ(NamesIn(kept), (std::set<std::string>{"cabs"}));
    EXPECT_EQ(NamesIn(kept / "cabs"), (std::set<std::string>{"cab-005.syx"}));
    EXPECT_EQ(fixtures::ReadFile(kept / "cabs" / "cab-005.syx"), before);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"cab.syx", kNoTextName}));
}

// A restore: what each bank and the system data overwrite lands in the one folder inside the
// named one, and the backup's banks and system data are what the unit holds at the end.
TEST_F(NoTextDataHome, ARestoreKeepsItsBanksAndSystemDataInside) {
    const Bytes backupSystem = fake::MadeUpSystemData();
    std::vector<Bytes> unitSlots = fake::PresetsOf(backupSystem);
    unitSlots[7] = fake::NumberedPreset("Changed", 384 + 7);
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    behaviour.systemData = fixtures::Concat(unitSlots);
    fake::FakeUnit unit(behaviour);
    const Bytes bankA = unit.HeldBank(0);
    const Bytes bankB = unit.HeldBank(1);
    const Bytes fileA = fake::NumberedBank(0);
    const Bytes fileB = fake::NumberedBank(1);
    fs::create_directory(dir.Path() / "backup");
    fixtures::WriteFile(dir.Path() / "backup" / "bank-A.syx", fileA);
    fixtures::WriteFile(dir.Path() / "backup" / "bank-B.syx", fileB);
    fixtures::WriteFile(dir.Path() / "backup" / "system.syx", backupSystem);
    ScriptedUiServices services;
    RestoreRequest request;
    request.folder = ToQString(dir.Path() / "backup");
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.system = true;
    request.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome outcome =
        UnitRestore(services, fixtures::MarkedAdvice()).RestoreBanks(request);
    unit.Stop();

    ASSERT_TRUE(outcome.Succeeded()) << outcome.message.toStdString();
    EXPECT_EQ(unit.HeldBank(0), fileA);
    EXPECT_EQ(unit.HeldBank(1), fileB);
    EXPECT_EQ(unit.SystemData(), backupSystem);
    const fs::path kept = OnlyKeptFolder();
    EXPECT_EQ(NamesIn(kept), (std::set<std::string>{"bank-A.syx", "bank-B.syx", "system.syx"}));
    EXPECT_EQ(fixtures::ReadFile(kept / "bank-A.syx"), bankA);
    EXPECT_EQ(fixtures::ReadFile(kept / "bank-B.syx"), bankB);
    EXPECT_EQ(fixtures::ReadFile(kept / "system.syx"), behaviour.systemData);
    EXPECT_EQ(outcome.keptIn, ShownName(kept));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"backup", kNoTextName}));
}

// A backup that stands under the named folder is found there by the name Kestrune shows for it,
// and restored from there: the unit holds its banks and system data at the end.
TEST_F(NoTextDataHome, ABackupInsideIsRestoredFromThere) {
    const Bytes backupSystem = fake::MadeUpSystemData();
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    fake::FakeUnit unit(behaviour);
    const fs::path backup = backups / "2026-12-17-161302";
    fs::create_directories(backup);
    const Bytes fileB = fake::NumberedBank(1);
    fixtures::WriteFile(backup / "bank-B.syx", fileB);
    fixtures::WriteFile(backup / "system.syx", backupSystem);
    ScriptedUiServices services;
    RestoreRequest request;
    request.folder = backupfolders::BackupsRoot() + QStringLiteral("/2026-12-17-161302");
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.system = true;
    request.keepOverwritten = false;
    request.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome outcome =
        UnitRestore(services, fixtures::MarkedAdvice()).RestoreBanks(request);
    unit.Stop();

    ASSERT_TRUE(outcome.Succeeded()) << outcome.message.toStdString();
    EXPECT_EQ(unit.HeldBank(1), fileB);
    EXPECT_EQ(unit.SystemData(), backupSystem);
    EXPECT_EQ(NamesIn(backups), (std::set<std::string>{"2026-12-17-161302"}));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{kNoTextName}));
}

// The folder offered to the file manager is reached by its own bytes, not by the mended name.
TEST_F(NoTextDataHome, AFolderIsOfferedByItsOwnBytes) {
    const QString shown = backupfolders::BackupsRoot() + QStringLiteral("/2026-12-17-161302");
    const QByteArray expected = "file://" + Encoded(dir.Path()).toPercentEncoding("/") +
                                "/nu%E9/kestrune/backups/2026-12-17-161302";
    EXPECT_EQ(LocalFileUrl(shown).toEncoded(), expected);
    EXPECT_EQ(LocalFileUrl(ToQString(dir.Path() / "other")),
              QUrl::fromLocalFile(ToQString(dir.Path() / "other")));
}

// A whole backup into the folder proposed under it: every bank, the system data, the cabs and
// the record land inside the named folder, byte for byte what the unit holds.
TEST_F(NoTextDataHome, AWholeBackupLandsInsideTheNamedFolder) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    behaviour.systemData = fake::MadeUpSystemData();
    behaviour.cabs = fake::HeldCabs(100);
    fake::FakeUnit unit(behaviour);
    ScriptedUiServices services;
    BackupRequest request;
    request.folder = backupfolders::NewBackupFolder(QDateTime::currentDateTime());
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.reach.silence = std::chrono::milliseconds(300);
    request.cabs = true;
    const DeviceOutcome outcome =
        UnitBackup(services, fixtures::MarkedAdvice()).BackUpEverything(request);
    unit.Stop();

    ASSERT_EQ(outcome.kind, Kind::Done) << outcome.message.toStdString();
    const fs::path kept = OnlyKeptFolder();
    EXPECT_EQ(NamesIn(kept), (std::set<std::string>{"bank-A.syx", "bank-B.syx", "bank-C.syx",
                                                    "cabs", "system.syx", "unit.txt"}));
    for (int bank = 0; bank < 3; ++bank)
        EXPECT_EQ(fixtures::ReadFile(kept / backupfolders::BankFileName(bank).toStdString()),
                  unit.HeldBank(bank))
            << bank;
    EXPECT_EQ(fixtures::ReadFile(kept / "system.syx"), unit.SystemData());
    EXPECT_EQ(NamesIn(kept / "cabs").size(), 100u);
    EXPECT_EQ(fixtures::ReadFile(kept / "cabs" / "cab-042.syx"), unit.Cabs().at(42));
    const Bytes record = fixtures::ReadFile(kept / "unit.txt");
    EXPECT_NE(std::string(record.begin(), record.end()).find("model: Axe-Fx II\n"),
              std::string::npos);
    EXPECT_EQ(outcome.path, ShownName(kept));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{kNoTextName}));
}

// A whole backup that fails at its last part leaves nothing of itself inside the named folder,
// nor anything under the mended name.
TEST_F(NoTextDataHome, AFailedBackupLeavesNothingInside) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    behaviour.systemData = fake::MadeUpSystemData();
    behaviour.cabs = fake::HeldCabs(100);
    behaviour.cabRequestsIgnored = true;
    fake::FakeUnit unit(behaviour);
    ScriptedUiServices services;
    BackupRequest request;
    request.folder = backupfolders::NewBackupFolder(QDateTime::currentDateTime());
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.reach.timeout = std::chrono::milliseconds(500);
    request.reach.silence = std::chrono::milliseconds(300);
    request.cabs = true;
    const DeviceOutcome outcome =
        UnitBackup(services, fixtures::MarkedAdvice()).BackUpEverything(request);
    unit.Stop();

    EXPECT_FALSE(outcome.Succeeded()) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("user cabs")))
        << outcome.message.toStdString();
    EXPECT_TRUE(fs::is_empty(backups));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{kNoTextName}));
}

// A name taken when the folder is made (a link, another run's folder) is skipped for the next
// free one; the link's target and the other folder are left as they were.
TEST(BackupFolders, ANewFolderIsMadeNeverFoundOrFollowed) {
    for (const std::string& home : {std::string("data"), kNoTextName}) {
        SCOPED_TRACE(home);
        const fixtures::TempDir dir;
        const ScopedVariable data("XDG_DATA_HOME", Encoded(dir.Path() / home));
        const fs::path backups = dir.Path() / home / "kestrune" / "backups";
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
        EXPECT_EQ(first.folder, ShownName(backups / "2026-12-17-161302-4"));
        EXPECT_EQ(second.folder, ShownName(backups / "2026-12-17-161302-5"));
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(backups / "2026-12-17-161302-4")));
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(backups / "2026-12-17-161302-5")));
        EXPECT_TRUE(fs::is_empty(dir.Path() / "elsewhere"));
        EXPECT_FALSE(fs::exists(dir.Path() / "missing"))
            << "a dangling link is not followed either";
        EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"elsewhere", home}));
    }
}

} // namespace
