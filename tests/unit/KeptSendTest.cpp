// A send keeps what it overwrites and sends only what differs; a backup folder goes back whole.
// Each case checks what the fake unit holds at the end and what was kept, byte for byte.
#include "unit/BackupFolders.h"
#include "unit/DeviceWorkflows.h"
#include "unit/UnitBackup.h"
#include "unit/UnitRestore.h"

#include "support/DataHome.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using fixtures::Bytes;
using fixtures::ToQString;
using Kind = DeviceOutcome::Kind;
using namespace std::chrono_literals;

// An Axe-Fx II preset: a 12-byte header, 32 data blocks of 202 bytes, an 11-byte footer.
constexpr size_t kPresetBytes = 6487;

// Joins the presets into one file's bytes, in the order given; 128 presets give 128 × 6487 =
// 830336 bytes, the size of one whole bank in these tests.
Bytes Joined(const std::vector<Bytes>& presets) {
    return fixtures::Concat(presets);
}

// Bank B as the made-up unit holds it, with other presets in slots 5, 10 and 127: slot 10 keeps
// its name ("Unit B010") with other bytes, so only the bytes can tell it.
std::vector<Bytes> BankBWithThreeChanged() {
    // All 128 slots are built first as the numbered presets the comment above says the unit holds,
    // and then three of them are overwritten, so the test that uses this file expects exactly 3
    // presets sent and 125 already there.
    std::vector<Bytes> presets;
    for (int slot = 0; slot < 128; ++slot)
        presets.push_back(
            fake::NumberedPreset("Unit B" + std::to_string(1000 + slot).substr(1), 128 + slot));
    presets[5] = fake::NumberedPreset("New B005", 128 + 5);
    // Built with the same 3 and 32 that UnitHolding passes for model 3. The name stays "Unit
    // B010", so the lines below must change its bytes for it to count as different.
    presets[10] = fake::NumberedPreset("Unit B010", 128 + 10, 3, 32);
    // The first data block spans bytes 12 to 213, so byte 200 lies inside it. Each bit flipped
    // here is matched by a flip in the check bytes below, which keeps every sum in step with the
    // changed value.
    presets[10][200] ^= 0x01; // a value of the first data block: the same name, another sound
    // 12 + 202 - 2 = 212, the second-to-last byte of the first data block.
    presets[10][12 + 202 - 2] ^= 0x01;     // its check byte follows
    // The 11-byte footer starts at 6487 - 11 = 6476. Byte 6482 lies in it, and byte 6485 on the
    // next line holds its check.
    presets[10][kPresetBytes - 5] ^= 0x01; // and the footer's XOR of all values
    presets[10][kPresetBytes - 2] ^= 0x01; // with its check byte
    presets[127] = fake::NumberedPreset("New B127", 128 + 127);
    return presets;
}

// Builds the fake's memory with MadeUpMemory for the given number of banks. Model 3 passes 32 as
// the third argument and any other model passes 64. The default of 3 matches the presets that
// BankBWithThreeChanged builds.
fake::FakeUnitBehaviour UnitHolding(int banks, uint8_t model = 3) {
    fake::FakeUnitBehaviour unit;
    unit.model = model;
    unit.memory = fake::MadeUpMemory(banks, model, model == 3 ? 32 : 64);
    return unit;
}

// Builds a send request that keeps whatever it overwrites in keepFolder. Callers pass an empty
// keepFolder to get the default folder under the backups home. The timeout is 1000 ms and the
// silence is 300 ms.
SendRequest Kept(const QString& file, const QString& port, const QString& keepFolder) {
    SendRequest request;
    request.file = file;
    request.reach.port = port;
    request.keepFolder = keepFolder;
    request.reach.timeout = std::chrono::milliseconds(1000);
    request.reach.silence = std::chrono::milliseconds(300);
    return request;
}

// What stands in a folder, sorted; none for a folder that is not there.
QStringList Entries(const QString& folder) {
    // entryList returns an empty list for a folder that does not exist, so checking a folder that
    // was never made sees no entries. Sorting by QDir::Name keeps the two-file lists in a fixed
    // order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// The fake has taken and answered all the program wrote.
void Settle(const fake::FakeUnit& unit) {
    // Every test calls this before it looks at what the fake received or holds. Without it, a
    // check could read the fake before it has taken the last messages.
    EXPECT_TRUE(unit.WaitUntilAllTaken());
}

// Runs the same bank-B send twice: once letting the workflow skip the presets that match, and once
// with sendAll. The result must differ only in how many presets go.
TEST(KeptSend, SendsOnlyWhatDiffersAndKeepsTheBankItOverwrites) {
    struct Case {
        const char* name;
        bool sendAll;
        int sent;
        const char* says;
    };
    const Case cases[] = {
        {"what differs", false, 3,
         "3 presets sent; the unit confirmed every message. The other 125 presets of the file "
         "were on the unit already and were not sent again. What the unit held before is kept in "},
        {"every preset", true, 128,
         "128 presets sent; the unit confirmed every message. What the "
         "unit held before is kept in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh temporary folder and a fresh fake for each case, so nothing from the first case
        // carries into the second.
        const fixtures::TempDir dir;
        const Bytes file = Joined(BankBWithThreeChanged());
        fixtures::WriteFile(dir.Path() / "b.syx", file);
        fake::FakeUnit unit(UnitHolding(3));
        // Captures all three banks before the send. Bank B must turn up in the kept file, and
        // banks A and C must be left untouched.
        const Bytes bankA = unit.HeldBank(0);
        const Bytes bankB = unit.HeldBank(1);
        const Bytes bankC = unit.HeldBank(2);
        ScriptedUiServices services;
        const QString kept = ToQString(dir.Path() / "kept");
        // The keep folder is given explicitly, so the message and keptIn can be compared with an
        // exact path.
        SendRequest request =
            Kept(ToQString(dir.Path() / "b.syx"), QString::fromStdString(unit.PortPath()), kept);
        request.sendAll = c.sendAll;
        const DeviceOutcome outcome =
            DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);
        Settle(unit);

        EXPECT_EQ(outcome.kind, Kind::Done) << outcome.message.toStdString();
        EXPECT_EQ(outcome.presetsDone, c.sent);
        EXPECT_EQ(outcome.presetsAlreadyThere, 128 - c.sent);
        // Appends the kept folder's path and a closing period to the case's text.
        EXPECT_EQ(outcome.message, QString::fromLatin1(c.says) + kept + u'.');
        EXPECT_EQ(outcome.keptIn, kept);
        // 34 messages a preset, each whole: exactly the presets that differ, or all of them.
        EXPECT_EQ(unit.DumpReceived().size(), static_cast<size_t>(c.sent) * kPresetBytes);
        // After the send, bank B matches the file byte for byte, including slot 10, which kept its
        // name.
        EXPECT_EQ(unit.HeldBank(1), file);
        EXPECT_EQ(unit.HeldBank(0), bankA);
        EXPECT_EQ(unit.HeldBank(2), bankC);
        // Only bank B was overwritten, so the kept folder holds that one file. Its content is the
        // bank as it was before the send.
        EXPECT_EQ(Entries(kept), QStringList{QStringLiteral("bank-B.syx")});
        EXPECT_EQ(fixtures::ReadFile(dir.Path() / "kept" / "bank-B.syx"), bankB);
    }
}

// The file is the unit's own bank B. The diff is empty, no preset is written, and no keep folder
// is created.
TEST(KeptSend, NothingGoesWhenTheUnitHoldsTheFileAlready) {
    const fixtures::TempDir dir;
    fake::FakeUnit unit(UnitHolding(3));
    const Bytes bankB = unit.HeldBank(1);
    // The unit's own bank B, as a backup holds it.
    Bytes file = bankB;
    fixtures::WriteFile(dir.Path() / "b.syx", file);
    ScriptedUiServices services;
    SendRequest request =
        Kept(ToQString(dir.Path() / "b.syx"), QString::fromStdString(unit.PortPath()),
             ToQString(dir.Path() / "kept"));
    const DeviceOutcome outcome =
        DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);
    Settle(unit);
    EXPECT_EQ(outcome.kind, Kind::Done);
    EXPECT_EQ(outcome.presetsDone, 0);
    EXPECT_EQ(outcome.message, QStringLiteral("The unit holds every preset of the file already "
                                              "(128 presets); nothing was sent."));
    // keptIn stays empty when nothing was overwritten. The check below confirms the folder was not
    // even created.
    EXPECT_TRUE(outcome.keptIn.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "kept"))
        << "nothing overwritten, nothing kept";
    EXPECT_TRUE(unit.DumpReceived().empty());
    EXPECT_EQ(unit.HeldBank(1), bankB);
}

// Four ways the read-back of bank B can fail. In each one nothing is sent and nothing is kept, and
// the request's message names the bank.
TEST(KeptSend, ABankThatCannotBeReadStopsTheSend) {
    struct Case {
        const char* name;
        fake::FakeUnitBehaviour unit;
        const char* says;
    };
    // refuses sets requestError to 0x05, so the fake answers the bank request with an error
    // instead of a dump.
    fake::FakeUnitBehaviour refuses = UnitHolding(3);
    refuses.requestError = 0x05;
    fake::FakeUnitBehaviour broken = UnitHolding(3);
    // broken answers the bank request with a fixed dump, BankBWithThreeChanged with one byte
    // flipped, instead of its memory.
    broken.dumpAnswer = Joined(BankBWithThreeChanged());
    // Byte 5000 lies inside the first preset, which covers bytes 0 to 6486.
    broken.dumpAnswer[5000] ^= 0x01; // a wrong check byte in the first preset
    fake::FakeUnitBehaviour short_ = UnitHolding(3);
    // Removes slots 228 to 255, so a read of bank B returns only its first 100 presets.
    for (int slot = 100; slot < 128; ++slot)
        short_.memory->erase(128 + slot);
    fake::FakeUnitBehaviour silent; // holds nothing to answer a bank request with
    const Case cases[] = {
        {"no answer to the request", silent, "Bank B could not be read from the unit: "},
        {"a refused request", refuses, "Bank B could not be read from the unit: "},
        {"a broken dump", broken, "Bank B could not be read from the unit: "},
        {"a short bank", short_, "Bank B could not be read from the unit: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::TempDir dir;
        fixtures::WriteFile(dir.Path() / "b.syx", Joined(BankBWithThreeChanged()));
        fake::FakeUnit unit(c.unit);
        // Captured so the check below can confirm that a failed read-back leaves every slot
        // untouched.
        const std::map<int, Bytes> before = unit.Memory();
        ScriptedUiServices services;
        const QString file = ToQString(dir.Path() / "b.syx");
        const QString port = QString::fromStdString(unit.PortPath());
        const DeviceOutcome outcome =
            DeviceWorkflows(services, fixtures::MarkedAdvice())
                .SendFile(Kept(file, port, ToQString(dir.Path() / "kept")));
        Settle(unit);
        EXPECT_FALSE(outcome.Succeeded());
        // keepingFailed marks that the failure came from reading back what would be overwritten,
        // not from the send itself.
        EXPECT_TRUE(outcome.keepingFailed);
        EXPECT_TRUE(outcome.message.startsWith(QString::fromLatin1(c.says)))
            << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.endsWith(QStringLiteral(" Nothing was sent.")))
            << outcome.message.toStdString();
        EXPECT_TRUE(unit.DumpReceived().empty());
        EXPECT_EQ(unit.Memory(), before);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "kept"));

        // Told to keep nothing, the same unit takes the whole file.
        SendRequest unkept = Kept(file, port, {});
        unkept.keepOverwritten = false;
        EXPECT_EQ(DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(unkept).kind,
                  Kind::Done);
        Settle(unit);
        // The dump received must be the whole file. This holds for the silent fake too, whose
        // missing memory made the read-back fail.
        EXPECT_EQ(unit.DumpReceived(), Joined(BankBWithThreeChanged()));
        // silent is a default FakeUnitBehaviour with no memory, so there is no held bank to
        // compare it against.
        if (c.unit.memory) {
            EXPECT_EQ(unit.HeldBank(1), Joined(BankBWithThreeChanged()));
        }
    }
}

// Checks two sends that need no read-back: a paced send is refused unless keeping is off, and an
// edit-buffer file is sent without any bank being requested.
TEST(KeptSend, WhatOverwritesNothingStoredOrCannotReadBack) {
    const fixtures::TempDir dir;
    // This preset, numbered 0x7F * 128, is the file that goes to the edit buffer in the loop
    // below.
    const Bytes editBuffer = fake::NumberedPreset("Try Me", 0x7F * 128);
    fixtures::WriteFile(dir.Path() / "edit.syx", editBuffer);
    fixtures::WriteFile(dir.Path() / "b.syx", Joined(BankBWithThreeChanged()));
    fake::FakeUnit unit(UnitHolding(3));
    const std::map<int, Bytes> before = unit.Memory();
    const QString port = QString::fromStdString(unit.PortPath());
    const QString kept = ToQString(dir.Path() / "kept");
    ScriptedUiServices services;

    // A paced send cannot read anything back: it must be told to keep nothing.
    SendRequest paced = Kept(ToQString(dir.Path() / "b.syx"), port, kept);
    // A paceMs of 0 is enough to make the send count as paced and be refused.
    paced.paceMs = 0;
    const DeviceOutcome refused =
        DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(paced);
    EXPECT_EQ(refused.kind, Kind::CannotKeep);
    EXPECT_EQ(refused.message,
              QStringLiteral("A paced send cannot read back the presets it would overwrite, so "
                             "they could not be kept. Nothing was sent."));
    Settle(unit);
    // Received() being empty means not even a model query was sent. The refusal happens before the
    // port is opened.
    EXPECT_TRUE(unit.Received().empty()) << "the port is not even opened";

    // The edit buffer stores nothing: no bank is asked for, nothing kept, paced or not.
    for (const bool pace : {false, true}) {
        SendRequest edit = Kept(ToQString(dir.Path() / "edit.syx"), port, kept);
        if (pace)
            edit.paceMs = 5;
        const DeviceOutcome outcome =
            DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(edit);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.keptIn.isEmpty());
    }
    Settle(unit);
    // Looks at byte 5 of each message, the function byte that Requests below also reads. A 0x1C
    // there would mean a bank request. Messages shorter than 6 bytes are treated as 0.
    for (const Bytes& message : unit.Received())
        EXPECT_NE(message.size() > 5 ? message[5] : 0, 0x1C) << "a bank was asked for";
    // The two sends of the loop deliver the edit-buffer preset twice, and nothing else is sent.
    EXPECT_EQ(unit.DumpReceived(), Joined({editBuffer, editBuffer}));
    // The fake's memory is unchanged, so the edit buffer stores nothing in any bank slot.
    EXPECT_EQ(unit.Memory(), before);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "kept"));
}

// The keep folder given is an existing regular file, so the folder cannot be made there. The send
// must stop before anything is written.
TEST(KeptSend, NothingGoesWhenTheBanksCannotBeKept) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "b.syx", Joined(BankBWithThreeChanged()));
    // The one-byte file occupies the path that the request uses as its keep folder.
    fixtures::WriteFile(dir.Path() / "a-file", Bytes{1});
    fake::FakeUnit unit(UnitHolding(3));
    const std::map<int, Bytes> before = unit.Memory();
    ScriptedUiServices services;
    const DeviceOutcome outcome =
        DeviceWorkflows(services, fixtures::MarkedAdvice())
            .SendFile(Kept(ToQString(dir.Path() / "b.syx"), QString::fromStdString(unit.PortPath()),
                           ToQString(dir.Path() / "a-file")));
    Settle(unit);
    // CouldNotWrite together with keepingFailed: the keep step itself failed, and the fake's
    // memory stays as it was.
    EXPECT_EQ(outcome.kind, Kind::CouldNotWrite);
    EXPECT_TRUE(outcome.keepingFailed);
    EXPECT_TRUE(outcome.message.startsWith(
        QStringLiteral("What the send would overwrite could not be kept: ")))
        << outcome.message.toStdString();
    EXPECT_TRUE(unit.DumpReceived().empty());
    EXPECT_EQ(unit.Memory(), before);
}

// The file holds presets built with 6 and 64 rather than the fake's 3 and 32. The mismatch must be
// found before any bank is read back or kept.
TEST(KeptSend, AnotherModelIsRefusedBeforeAnythingIsKept) {
    const fixtures::TempDir dir;
    // One bank of 128 presets, built with the arguments that differ from UnitHolding(3).
    fixtures::WriteFile(dir.Path() / "xl.syx", fake::NumberedBank(0, 128, 6, 64));
    fake::FakeUnit unit(UnitHolding(3));
    const std::map<int, Bytes> before = unit.Memory();
    ScriptedUiServices services;
    const DeviceOutcome outcome = DeviceWorkflows(services, fixtures::MarkedAdvice())
                                      .SendFile(Kept(ToQString(dir.Path() / "xl.syx"),
                                                     QString::fromStdString(unit.PortPath()),
                                                     ToQString(dir.Path() / "kept")));
    Settle(unit);
    EXPECT_EQ(outcome.kind, Kind::ModelMismatch) << outcome.message.toStdString();
    EXPECT_TRUE(unit.DumpReceived().empty());
    EXPECT_EQ(unit.Memory(), before);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "kept"));
}

// Two sends with an empty keep folder must each get their own folder under the backups folder of
// the data home.
TEST(KeptSend, KeptUnderTheBackupsFolderOnePerSend) {
    const fixtures::TempDir dir;
    // Held in an optional so that reset() can end the redirected data home once both sends are
    // done, before the checks run.
    std::optional<fixtures::ScopedDataHome> dataHome(std::in_place, dir.Path() / "data");
    fixtures::WriteFile(dir.Path() / "b.syx", Joined(BankBWithThreeChanged()));
    // This file's presets go to bank A, so the second send keeps bank A instead of bank B.
    fixtures::WriteFile(dir.Path() / "a.syx", fake::NumberedBank(0, 2));
    fake::FakeUnit unit(UnitHolding(3));
    ScriptedUiServices services;
    const QString port = QString::fromStdString(unit.PortPath());
    const DeviceOutcome first = DeviceWorkflows(services, fixtures::MarkedAdvice())
                                    .SendFile(Kept(ToQString(dir.Path() / "b.syx"), port, {}));
    const DeviceOutcome second = DeviceWorkflows(services, fixtures::MarkedAdvice())
                                     .SendFile(Kept(ToQString(dir.Path() / "a.syx"), port, {}));
    dataHome.reset();
    // The path that both keptIn values must start with.
    const QString backups = ToQString(dir.Path() / "data" / "kestrune" / "backups");
    ASSERT_EQ(first.kind, Kind::Done) << first.message.toStdString();
    ASSERT_EQ(second.kind, Kind::Done) << second.message.toStdString();
    EXPECT_TRUE(first.keptIn.startsWith(backups + u'/')) << first.keptIn.toStdString();
    EXPECT_TRUE(second.keptIn.startsWith(backups + u'/')) << second.keptIn.toStdString();
    // The two sends run one after the other, yet they must not share a kept folder.
    EXPECT_NE(first.keptIn, second.keptIn) << "two sends never share a folder";
    EXPECT_EQ(Entries(first.keptIn), QStringList{QStringLiteral("bank-B.syx")});
    EXPECT_EQ(Entries(second.keptIn), QStringList{QStringLiteral("bank-A.syx")});
}

// Cancels the send once it is under way: after the bank read back came whole and `presets`
// presets of the send went.
class CancelPartWay : public WorkProgress {
public:
    // `presets` is the number of send progress reports to wait for before cancelling.
    explicit CancelPartWay(qint64 presets) : m_presets(presets) {}
    // The cancel check runs before the read-done flag is set, so the read's last report cannot
    // itself cancel. With 10: the read-back reports done == total at 128/128 and sets m_readDone.
    // The send's later report with done 10 then sets m_cancel.
    void ReportProgress(const ProgressReport& progress) override {
        if (m_readDone && progress.done >= m_presets)
            m_cancel = true;
        if (progress.done == progress.total)
            m_readDone = true;
    }
    // Polled by the workflow. Once it is true, it stays true for the rest of the send.
    bool CancelRequested() override { return m_cancel; }

private:
    qint64 m_presets;
    bool m_readDone = false;
    bool m_cancel = false;
};

// A send stopped after 10 presets leaves bank B half changed. Restoring from its kept folder must
// bring every slot back, and must keep the half-changed bank first.
TEST(UnitRestore, AStoppedSendIsPutBackWhole) {
    const fixtures::TempDir dir;
    std::vector<Bytes> replacement;
    // Every slot gets a new name, so all 128 presets of bank B differ and all of them would be
    // sent without the cancel.
    for (int slot = 0; slot < 128; ++slot)
        replacement.push_back(fake::NumberedPreset("New " + std::to_string(slot), 128 + slot));
    fixtures::WriteFile(dir.Path() / "b.syx", Joined(replacement));
    fake::FakeUnit unit(UnitHolding(3));
    const std::map<int, Bytes> original = unit.Memory();
    const QString port = QString::fromStdString(unit.PortPath());

    // Cancels once 10 presets of the send have been reported. The restore later finds the other
    // slots still holding their old presets.
    CancelPartWay cancel(10);
    const DeviceOutcome stopped =
        DeviceWorkflows(cancel, fixtures::MarkedAdvice())
            .SendFile(Kept(ToQString(dir.Path() / "b.syx"), port, ToQString(dir.Path() / "kept")));
    Settle(unit);
    ASSERT_EQ(stopped.kind, Kind::Cancelled) << stopped.message.toStdString();
    // A cancelled send still reports where it kept what it overwrote. That path is what the
    // restore below reads.
    EXPECT_TRUE(stopped.message.endsWith(QStringLiteral("What the unit held before is kept in ") +
                                         ToQString(dir.Path() / "kept") + u'.'))
        << stopped.message.toStdString();
    // Captured so it can be compared with what the restore keeps in before-restore.
    const Bytes halfway = unit.HeldBank(1);
    ASSERT_NE(halfway, fake::MadeUpMemory(3).at(128)) << "the send went part-way";

    ScriptedUiServices services;
    RestoreRequest restore;
    // Restores straight from the stopped send's kept folder. Its single file, bank-B.syx, names
    // the bank to put back.
    restore.folder = stopped.keptIn;
    restore.reach.port = port;
    restore.keepFolder = ToQString(dir.Path() / "before-restore");
    restore.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome restored =
        UnitRestore(services, fixtures::MarkedAdvice()).RestoreBanks(restore);
    Settle(unit);
    ASSERT_EQ(restored.kind, Kind::Done) << restored.message.toStdString();
    // The memory as a whole, so bank B is fully restored and no other bank changed.
    EXPECT_EQ(unit.Memory(), original);
    // The restore keeps what it overwrites too: the half-changed bank goes to before-restore.
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "before-restore" / "bank-B.syx"), halfway);
    // Every slot of bank B is counted once, either sent back or found already right.
    EXPECT_EQ(restored.presetsDone + restored.presetsAlreadyThere, 128);
    EXPECT_TRUE(restored.message.startsWith(QStringLiteral("Restored ") + stopped.keptIn +
                                            QStringLiteral(" (bank B): ")))
        << restored.message.toStdString();
}

// A restore sends each bank file to the bank its name gives, and only the presets that differ. The
// system data is sent only when asked for.
TEST(UnitRestore, EachBankFileToItsBankAndOnlyWhatDiffers) {
    const fixtures::TempDir dir;
    // The unit's system data differs from the backup's in one slot.
    const Bytes backupSystem = fake::MadeUpSystemData();
    // The unit's system data is the backup's with slot 7 replaced. Restoring it must send the
    // backup's version and keep the unit's.
    std::vector<Bytes> unitSlots = fake::PresetsOf(backupSystem);
    unitSlots[7] = fake::NumberedPreset("Changed", 384 + 7);
    const Bytes unitSystem = fixtures::Concat(unitSlots);
    fake::FakeUnitBehaviour behaviour = UnitHolding(3);
    behaviour.systemData = unitSystem;
    fake::FakeUnit unit(behaviour);
    const std::map<int, Bytes> original = unit.Memory();
    // A backup of banks A and C as the unit held them, with two presets of A changed since.
    std::vector<Bytes> bankA = fake::PresetsOf(unit.HeldBank(0));
    bankA[3] = fake::NumberedPreset("Kept A003", 3);
    bankA[4] = fake::NumberedPreset("Kept A004", 4);
    std::filesystem::create_directory(dir.Path() / "backup");
    fixtures::WriteFile(dir.Path() / "backup" / "bank-A.syx", Joined(bankA));
    // Bank C's file matches the unit exactly, so none of its presets are sent, and no bank-C file
    // is kept.
    fixtures::WriteFile(dir.Path() / "backup" / "bank-C.syx", unit.HeldBank(2));
    // system.syx is present, but restore.system is still false here, so this first restore leaves
    // the system data alone.
    fixtures::WriteFile(dir.Path() / "backup" / "system.syx", backupSystem);

    ScriptedUiServices services;
    RestoreRequest restore;
    restore.folder = ToQString(dir.Path() / "backup");
    restore.reach.port = QString::fromStdString(unit.PortPath());
    restore.keepFolder = ToQString(dir.Path() / "kept");
    restore.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome restored =
        UnitRestore(services, fixtures::MarkedAdvice()).RestoreBanks(restore);
    Settle(unit);
    ASSERT_EQ(restored.kind, Kind::Done) << restored.message.toStdString();
    // 2 presets sent and 254 already there: 126 of bank A plus 128 of bank C.
    EXPECT_EQ(restored.message,
              QStringLiteral("Restored %1 (banks A, C): 2 presets sent. 254 presets were on the "
                             "unit already and were not sent again. What the unit held before is "
                             "kept in %2.")
                  .arg(restore.folder, restore.keepFolder));
    EXPECT_EQ(unit.HeldBank(0), Joined(bankA));
    // Only slots 3 and 4 change. Every other slot, in bank A and in bank C, keeps its original
    // bytes.
    std::map<int, Bytes> expected = original;
    expected[3] = bankA[3];
    expected[4] = bankA[4];
    EXPECT_EQ(unit.Memory(), expected);
    // Exactly two whole presets sent: 2 × 6487 = 12974 bytes.
    EXPECT_EQ(unit.DumpReceived().size(), 2 * kPresetBytes);
    EXPECT_EQ(Entries(restore.keepFolder), QStringList{QStringLiteral("bank-A.syx")});
    // Rebuilds bank A as the unit held it before the restore, slots 0 to 127 of the original
    // memory. That is what the kept file must hold.
    std::vector<Bytes> before;
    for (int slot = 0; slot < 128; ++slot)
        before.push_back(original.at(slot));
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "kept" / "bank-A.syx"), Joined(before));

    // With the system data: the unit's own kept, then the backup's sent.
    restore.system = true;
    restore.keepFolder = ToQString(dir.Path() / "kept-system");
    const DeviceOutcome withSystem =
        UnitRestore(services, fixtures::MarkedAdvice()).RestoreBanks(restore);
    Settle(unit);
    ASSERT_EQ(withSystem.kind, Kind::Done) << withSystem.message.toStdString();
    EXPECT_EQ(unit.SystemData(), backupSystem);
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "kept-system" / "system.syx"), unitSystem);
    // No bank file is kept, because the earlier restore already left both banks matching the
    // backup.
    EXPECT_EQ(Entries(restore.keepFolder), QStringList{QStringLiteral("system.syx")})
        << "the banks were on the unit already";
    EXPECT_EQ(unit.Memory(), expected);
}

// A folder without a bank file is no backup to restore, nor to compare, told alike before the
// unit hears anything.
TEST(UnitRestore, AFolderWithoutABankFileIsNoBackup) {
    // Both RestoreBanks and CompareWithUnit must refuse an empty folder with the same message.
    // Neither may send the unit any message or create the keep folder.
    const fixtures::TempDir dir;
    fake::FakeUnit unit(UnitHolding(3));
    const std::map<int, Bytes> original = unit.Memory();
    std::filesystem::create_directory(dir.Path() / "empty");
    ScriptedUiServices services;
    RestoreRequest restore;
    restore.folder = ToQString(dir.Path() / "empty");
    restore.reach.port = QString::fromStdString(unit.PortPath());
    restore.keepFolder = ToQString(dir.Path() / "kept");
    restore.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome nothing =
        UnitRestore(services, fixtures::MarkedAdvice()).RestoreBanks(restore);
    EXPECT_EQ(nothing.kind, Kind::CouldNotRead);
    EXPECT_EQ(nothing.message, QStringLiteral("%1 holds no bank of a backup (bank-A.syx to "
                                              "bank-F.syx). Nothing was sent.")
                                   .arg(restore.folder));
    // The compare takes the same RestoreRequest. Its failure must carry the same kind and message
    // as the restore.
    const CompareOutcome compared =
        UnitRestore(services, fixtures::MarkedAdvice()).CompareWithUnit(restore);
    ASSERT_TRUE(compared.failure.has_value());
    EXPECT_EQ(compared.failure->kind, Kind::CouldNotRead);
    EXPECT_EQ(compared.failure->message, nothing.message);
    EXPECT_TRUE(compared.banksRead.empty());
    Settle(unit);
    // Checked after both calls, so neither the restore nor the compare opened a conversation with
    // the fake.
    EXPECT_TRUE(unit.Received().empty());
    EXPECT_EQ(unit.Memory(), original);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "kept"));
}

// What a restore would change, read from the unit without writing to it: every slot of the
// folder's banks in bank order, the changed ones marked.
TEST(UnitRestore, ComparesEachBankFileWithItsBankAndWritesNothing) {
    // The backup is the same as in EachBankFileToItsBankAndOnlyWhatDiffers, without system data.
    // Here it is only compared.
    const fixtures::TempDir dir;
    fake::FakeUnit unit(UnitHolding(3));
    const std::map<int, Bytes> original = unit.Memory();
    std::vector<Bytes> bankA = fake::PresetsOf(unit.HeldBank(0));
    bankA[3] = fake::NumberedPreset("Kept A003", 3);
    bankA[4] = fake::NumberedPreset("Kept A004", 4);
    std::filesystem::create_directory(dir.Path() / "backup");
    fixtures::WriteFile(dir.Path() / "backup" / "bank-A.syx", Joined(bankA));
    fixtures::WriteFile(dir.Path() / "backup" / "bank-C.syx", unit.HeldBank(2));

    ScriptedUiServices services;
    RestoreRequest restore;
    restore.folder = ToQString(dir.Path() / "backup");
    restore.reach.port = QString::fromStdString(unit.PortPath());
    restore.reach.silence = std::chrono::milliseconds(300);
    const CompareOutcome compared =
        UnitRestore(services, fixtures::MarkedAdvice()).CompareWithUnit(restore);
    ASSERT_FALSE(compared.failure.has_value()) << compared.failure->message.toStdString();
    // Banks are numbered from 0, so files for banks A and C give the indices 0 and 2.
    EXPECT_EQ(compared.banksRead, (std::vector<int>{0, 2}));
    // One row for each slot of the two banks read: 2 × 128 = 256.
    ASSERT_EQ(compared.rows.size(), 256U);
    EXPECT_EQ(compared.rows.front().number, 0);
    // Rows carry the unit-wide slot number. The last slot of bank C is 2 × 128 + 127 = 383.
    EXPECT_EQ(compared.rows.back().number, 2 * 128 + 127);
    std::vector<int> changed;
    for (const SlotComparison& row : compared.rows)
        if (!row.same)
            changed.push_back(row.number);
    // Only the two slots changed in the file are marked. Every slot of bank C compares equal.
    EXPECT_EQ(changed, (std::vector<int>{3, 4}));
    Settle(unit);
    // The compare reads banks but must not write: no dump is received and the memory is unchanged.
    EXPECT_TRUE(unit.DumpReceived().empty());
    EXPECT_EQ(unit.Memory(), original);
}

} // namespace

namespace {

// The exact bytes compared against each received message to count model queries.
const Bytes kModelQuery{0xF0, 0x00, 0x01, 0x74, 0x7F, 0x00, 0x7A, 0xF7};

// How often the fake was asked its model.
size_t ModelQueries(const fake::FakeUnit& unit) {
    // Counts messages that equal kModelQuery in full. A query sent with other bytes would not be
    // counted.
    const std::vector<Bytes> received = unit.Received();
    return static_cast<size_t>(std::count(received.begin(), received.end(), kModelQuery));
}

// The bank and system data requests the fake took (function 1C or 43): their function and first
// value, in order.
std::vector<std::pair<uint8_t, uint8_t>> Requests(const fake::FakeUnit& unit) {
    // The length check of 8 makes sure bytes 5 and 6 exist before they are read.
    std::vector<std::pair<uint8_t, uint8_t>> requests;
    for (const Bytes& message : unit.Received())
        if (message.size() >= 8 && (message[5] == 0x1C || message[5] == 0x43))
            requests.emplace_back(message[5], message[6]);
    return requests;
}

// Converts a Qt path to a filesystem path, so that file names can be appended with /.
std::filesystem::path PathOf(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

// The backups folder that ScopedDataHome(dir / "data") makes the workflows use. The tests build it
// from the same parts.
QString BackupsUnder(const fixtures::TempDir& dir) {
    return ToQString(dir.Path() / "data" / "kestrune" / "backups");
}

// One port session, one model answer: a unit that answers another model the first time gets
// nothing of the file, though it answers the file's model when asked again; one that agrees is
// asked once for the read-back and the send.
TEST(KeptSend, TheFirstModelAnswerHoldsForTheWholeSend) {
    // firstModels lists the model answers the fake gives first, before it answers with its own
    // model. An empty list means it always answers its own model.
    struct Case {
        const char* name;
        std::vector<uint8_t> firstModels;
        Kind kind;
        size_t presetsTaken;
    };
    const Case cases[] = {
        {"the first answer is another model", {0x06}, Kind::ModelMismatch, 0},
        {"every answer agrees", {}, Kind::Done, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::TempDir dir;
        const Bytes file = Joined(BankBWithThreeChanged());
        fixtures::WriteFile(dir.Path() / "b.syx", file);
        fake::FakeUnitBehaviour behaviour = UnitHolding(3);
        behaviour.firstModels = c.firstModels;
        fake::FakeUnit unit(behaviour);
        const std::map<int, Bytes> before = unit.Memory();
        const Bytes bankB = unit.HeldBank(1);
        // An empty keep folder is passed below, so keeping goes under this data home's backups
        // folder.
        const fixtures::ScopedDataHome dataHome(dir.Path() / "data");
        ScriptedUiServices services;
        const DeviceOutcome outcome =
            DeviceWorkflows(services, fixtures::MarkedAdvice())
                .SendFile(Kept(ToQString(dir.Path() / "b.syx"),
                               QString::fromStdString(unit.PortPath()), {}));

        EXPECT_EQ(outcome.kind, c.kind) << outcome.message.toStdString();
        // Exactly one model query in both cases. The read-back and the send share the answer to
        // it.
        EXPECT_EQ(ModelQueries(unit), 1U);
        EXPECT_EQ(unit.DumpReceived().size(), c.presetsTaken * kPresetBytes);
        if (c.presetsTaken == 0) {
            EXPECT_EQ(unit.Memory(), before);
            EXPECT_TRUE(outcome.keptIn.isEmpty());
            // Entries of the backups folder, which may not exist, are empty. So a mismatch leaves
            // no kept folder behind.
            EXPECT_TRUE(Entries(BackupsUnder(dir)).isEmpty()) << "nothing sent, nothing kept";
        } else {
            EXPECT_EQ(unit.HeldBank(1), file);
            // keptIn is the generated folder. Its bank-B file holds bank B as it was before the
            // send.
            EXPECT_EQ(fixtures::ReadFile(PathOf(outcome.keptIn) / "bank-B.syx"), bankB);
        }
    }
}

// Once the restore is under way (the first bank being read back), another program takes the
// names a folder of this second and the next minute would get: links to a folder of its own, or
// folders it keeps another unit's banks in.
class NamesTakenOnceUnderWay : public WorkProgress {
public:
    // `backups` is the folder whose timestamp names get taken. `target` is where the links point
    // when `links` is true.
    NamesTakenOnceUnderWay(std::filesystem::path backups, std::filesystem::path target, bool links)
        : m_backups(std::move(backups)), m_target(std::move(target)), m_links(links) {}
    // Runs once, on the first progress report of the restore, which arrives after the folder check
    // and before the restore keeps anything.
    void ReportProgress(const ProgressReport&) override {
        if (m_done)
            return;
        m_done = true;
        std::filesystem::create_directories(m_backups);
        const QDateTime now = QDateTime::currentDateTime();
        // 63 names in the yyyy-MM-dd-HHmmss form, from 2 seconds before now to 60 seconds after.
        // The restore's own timestamp name is among them even if the clock turns over.
        for (int second = -2; second <= 60; ++second) {
            const std::filesystem::path name =
                m_backups /
                now.addSecs(second).toString(QStringLiteral("yyyy-MM-dd-HHmmss")).toStdString();
            // Passing an error_code means a name that already exists is skipped instead of
            // throwing.
            std::error_code ignored;
            if (m_links) {
                std::filesystem::create_directory_symlink(m_target, name, ignored);
            } else if (std::filesystem::create_directory(name, ignored)) {
                fixtures::WriteFile(name / "bank-A.syx", Bytes{0xF0, 0xF7});
                m_made.push_back(name);
            }
        }
    }
    bool CancelRequested() override { return false; }
    // The folders made in place of links, empty when `links` is true.
    const std::vector<std::filesystem::path>& Made() const { return m_made; }

private:
    std::filesystem::path m_backups;
    std::filesystem::path m_target;
    bool m_links;
    bool m_done = false;
    std::vector<std::filesystem::path> m_made;
};

TEST(UnitRestore, KeepsIntoAFolderItMadeItself) {
    // Runs once with links at every likely name and once with other folders there. Either way the
    // restore must keep into a new, real folder.
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "links at the names" : "another run's folders at the names");
        const fixtures::TempDir dir;
        fake::FakeUnit unit(UnitHolding(3));
        const std::map<int, Bytes> original = unit.Memory();
        // Banks A and C of a backup, each with a preset the unit holds otherwise now.
        std::vector<Bytes> bankA = fake::PresetsOf(unit.HeldBank(0));
        bankA[3] = fake::NumberedPreset("Kept A003", 3);
        std::vector<Bytes> bankC = fake::PresetsOf(unit.HeldBank(2));
        // Number 256 + 9 places the changed preset in bank C, slot 9.
        bankC[9] = fake::NumberedPreset("Kept C009", 256 + 9);
        std::filesystem::create_directories(dir.Path() / "backup");
        fixtures::WriteFile(dir.Path() / "backup" / "bank-A.syx", Joined(bankA));
        fixtures::WriteFile(dir.Path() / "backup" / "bank-C.syx", Joined(bankC));
        std::filesystem::create_directories(dir.Path() / "elsewhere");
        const fixtures::ScopedDataHome dataHome(dir.Path() / "data");

        // This progress object takes the place of ScriptedUiServices for the restore.
        NamesTakenOnceUnderWay progress(PathOf(BackupsUnder(dir)), dir.Path() / "elsewhere", links);
        RestoreRequest restore;
        restore.folder = ToQString(dir.Path() / "backup");
        restore.reach.port = QString::fromStdString(unit.PortPath());
        restore.reach.silence = std::chrono::milliseconds(300);
        const DeviceOutcome restored =
            UnitRestore(progress, fixtures::MarkedAdvice()).RestoreBanks(restore);

        ASSERT_EQ(restored.kind, Kind::Done) << restored.message.toStdString();
        EXPECT_EQ(unit.HeldBank(0), Joined(bankA));
        EXPECT_EQ(unit.HeldBank(2), Joined(bankC));
        // The links point at this folder, so a file in it would mean the restore kept through a
        // link.
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "elsewhere"))
            << "nothing written through a link";
        for (const std::filesystem::path& other : progress.Made())
            EXPECT_EQ(fixtures::ReadFile(other / "bank-A.syx"), (Bytes{0xF0, 0xF7}))
                << "another run's folder left as it was";
        const QFileInfo kept(restored.keptIn);
        // A real directory that is not a symbolic link, under the backups folder.
        EXPECT_TRUE(kept.isDir() && !kept.isSymLink()) << restored.keptIn.toStdString();
        EXPECT_TRUE(restored.keptIn.startsWith(BackupsUnder(dir) + u'/'));
        EXPECT_EQ(Entries(restored.keptIn),
                  (QStringList{QStringLiteral("bank-A.syx"), QStringLiteral("bank-C.syx")}));
        std::vector<Bytes> heldA;
        std::vector<Bytes> heldC;
        // Bank A is slots 0 to 127 and bank C is slots 256 to 383 of the original memory. That is
        // what the two kept files must hold.
        for (int slot = 0; slot < 128; ++slot) {
            heldA.push_back(original.at(slot));
            heldC.push_back(original.at(256 + slot));
        }
        EXPECT_EQ(fixtures::ReadFile(PathOf(restored.keptIn) / "bank-A.syx"), Joined(heldA));
        EXPECT_EQ(fixtures::ReadFile(PathOf(restored.keptIn) / "bank-C.syx"), Joined(heldC));
    }
}

// Every file of the folder is checked before the unit hears anything: it takes no message at all
// (not even the model query), holds what it held, and nothing is kept.
TEST(UnitRestore, RefusesAFolderItCouldNotRestoreWholeBeforeTheUnitHearsAnything) {
    struct Case {
        const char* name;
        // Each case adds one file beside a good bank-A.syx. Bank A alone could be restored, so any
        // refusal comes from the added file.
        const char* fileName; // beside a good bank-A.syx
        Bytes bytes;
        bool system;
        Kind kind;
        const char* starts;
    };
    // clang-format off
    const Case cases[] = {
        {"a bank D of the Axe-Fx II", "bank-D.syx", fake::NumberedBank(0),        false,
         Kind::BankNotOfModel, "Bank D was not restored: "},
        {"a bank file that is no dump", "bank-C.syx", Bytes{'t', 'e', 'x', 't'},  false,
         Kind::NotADump, "Bank C was not restored: "},
        {"banks of two models",      "bank-C.syx", fake::NumberedBank(2, 128, 6, 64), false,
         Kind::NotADump, "Bank C was not restored: "},
        {"no system data",           "notes.txt",  Bytes{'x'},                    true,
         Kind::CouldNotRead, "The system data was not restored: "},
        {"a system file of presets", "system.syx", fake::NumberedBank(0),        true,
         Kind::NotADump, "The system data was not restored: "},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Five ways a folder can fail the check that runs before anything is sent. The unit stays
        // silent, and no folder under the backups home is created.
        SCOPED_TRACE(c.name);
        const fixtures::TempDir dir;
        fake::FakeUnit unit(UnitHolding(3));
        const std::map<int, Bytes> original = unit.Memory();
        const Bytes systemData = unit.SystemData();
        std::vector<Bytes> bankA = fake::PresetsOf(unit.HeldBank(0));
        bankA[3] = fake::NumberedPreset("Kept A003", 3);
        std::filesystem::create_directories(dir.Path() / "backup");
        fixtures::WriteFile(dir.Path() / "backup" / "bank-A.syx", Joined(bankA));
        // Writes the case's file beside bank A, under the case's file name.
        fixtures::WriteFile(dir.Path() / "backup" / c.fileName, c.bytes);
        const fixtures::ScopedDataHome dataHome(dir.Path() / "data");

        ScriptedUiServices services;
        RestoreRequest restore;
        restore.folder = ToQString(dir.Path() / "backup");
        restore.reach.port = QString::fromStdString(unit.PortPath());
        // The last two cases set system. The first of them has no system.syx at all, and the
        // second has one filled with presets.
        restore.system = c.system;
        restore.reach.silence = std::chrono::milliseconds(300);
        const DeviceOutcome refused =
            UnitRestore(services, fixtures::MarkedAdvice()).RestoreBanks(restore);

        EXPECT_EQ(refused.kind, c.kind) << refused.message.toStdString();
        EXPECT_TRUE(refused.message.startsWith(QString::fromLatin1(c.starts)))
            << refused.message.toStdString();
        // Nothing was restored, so the message must not list banks restored before the failure.
        EXPECT_FALSE(refused.message.contains(QStringLiteral("restored before it")))
            << refused.message.toStdString();
        // Received() is empty: not even the model query was sent.
        EXPECT_TRUE(unit.Received().empty()) << "the unit heard nothing";
        EXPECT_EQ(unit.Memory(), original);
        EXPECT_EQ(unit.SystemData(), systemData);
        EXPECT_TRUE(refused.keptIn.isEmpty());
        // No kept folder was made under the data home's backups folder.
        EXPECT_TRUE(Entries(BackupsUnder(dir)).isEmpty());
    }
}

// A bank that cannot be read once others were restored: the restore says what it wrote, never
// that nothing was sent.
TEST(UnitRestore, ALaterBankThatFailsIsToldApartFromTheBanksRestored) {
    // Bank A is restored before bank B's read-back fails. The message must report what was
    // written, not that nothing was sent.
    const fixtures::TempDir dir;
    fake::FakeUnitBehaviour behaviour = UnitHolding(3);
    // Slots 228 to 255 are removed, so the read-back of bank B is short.
    for (int slot = 100; slot < 128; ++slot)
        behaviour.memory->erase(128 + slot); // bank B does not come whole
    fake::FakeUnit unit(behaviour);
    std::vector<Bytes> bankA = fake::PresetsOf(unit.HeldBank(0));
    bankA[3] = fake::NumberedPreset("Kept A003", 3);
    std::filesystem::create_directories(dir.Path() / "backup");
    fixtures::WriteFile(dir.Path() / "backup" / "bank-A.syx", Joined(bankA));
    // Bank B's file is never sent. Memory stays as expected, with only slot 3 of bank A changed.
    fixtures::WriteFile(dir.Path() / "backup" / "bank-B.syx", fake::NumberedBank(1));
    const fixtures::ScopedDataHome dataHome(dir.Path() / "data");
    std::map<int, Bytes> expected = unit.Memory();
    expected[3] = bankA[3];

    ScriptedUiServices services;
    RestoreRequest restore;
    restore.folder = ToQString(dir.Path() / "backup");
    restore.reach.port = QString::fromStdString(unit.PortPath());
    restore.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome restored =
        UnitRestore(services, fixtures::MarkedAdvice()).RestoreBanks(restore);

    EXPECT_FALSE(restored.Succeeded());
    EXPECT_TRUE(restored.message.startsWith(
        QStringLiteral("Bank B was not restored: Bank B could not be read from the unit: ")))
        << restored.message.toStdString();
    EXPECT_FALSE(restored.message.contains(QStringLiteral("Nothing was sent")))
        << restored.message.toStdString();
    // The message carries the failure and names the banks restored before it, in that order,
    // followed by the kept folder.
    EXPECT_TRUE(restored.message.contains(QStringLiteral(
        " Nothing of bank B was sent. Banks restored before it: A. What the unit held before is "
        "kept in ")))
        << restored.message.toStdString();
    EXPECT_EQ(unit.Memory(), expected);
    // Only bank A was overwritten, so it is the only file kept.
    EXPECT_EQ(Entries(restored.keptIn), QStringList{QStringLiteral("bank-A.syx")});
}

// A whole backup on one port: the model asked once, only the banks of that model asked for, then
// the system data; the folder holds each part as the unit held it.
TEST(UnitBackup, AsksTheModelOnceAndOnlyForTheModelsBanks) {
    // model is the byte the fake answers its model query with, and banks is how many banks
    // MadeUpMemory fills for it.
    struct Case {
        const char* name;
        uint8_t model;
        int banks;
    };
    const Case cases[] = {{"Axe-Fx II", 0x03, 3}, {"Axe-Fx II XL", 0x06, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::TempDir dir;
        fake::FakeUnitBehaviour behaviour = UnitHolding(c.banks, c.model);
        // System data made for the case's model, so the backup's system.syx can be compared byte
        // for byte.
        behaviour.systemData = fake::MadeUpSystemData(c.model);
        behaviour.firmware = std::pair<uint8_t, uint8_t>{10, 4};
        fake::FakeUnit unit(behaviour);
        const std::map<int, Bytes> held = unit.Memory();
        const Bytes system = unit.SystemData();
        ScriptedUiServices services;
        BackupRequest request;
        request.folder = ToQString(dir.Path() / "backup");
        request.reach.port = QString::fromStdString(unit.PortPath());
        request.reach.silence = std::chrono::milliseconds(300);
        request.when = QDateTime::currentDateTime();
        const DeviceOutcome backedUp =
            UnitBackup(services, fixtures::MarkedAdvice()).BackUpEverything(request);

        ASSERT_EQ(backedUp.kind, Kind::Done) << backedUp.message.toStdString();
        EXPECT_EQ(ModelQueries(unit), 1U);
        std::vector<std::pair<uint8_t, uint8_t>> asked = Requests(unit);
        // One request for each bank of the model, then one for the system data. No request is made
        // for a bank the model lacks.
        ASSERT_EQ(asked.size(), static_cast<size_t>(c.banks) + 1);
        for (int bank = 0; bank < c.banks; ++bank) {
            // The bank requests come in bank order, and each request's first value is the bank
            // index.
            EXPECT_EQ(asked[static_cast<size_t>(bank)].second, bank);
            // BankFileName gives each bank's file name in the folder. Each file must equal the
            // bank as the fake held it.
            EXPECT_EQ(fixtures::ReadFile(dir.Path() / "backup" /
                                         backupfolders::BankFileName(bank).toStdString()),
                      unit.HeldBank(bank));
        }
        EXPECT_EQ(fixtures::ReadFile(dir.Path() / "backup" / "system.syx"), system);
        // A backup only reads: memory and system data are unchanged.
        EXPECT_EQ(unit.Memory(), held);
        EXPECT_EQ(unit.SystemData(), system);
    }
}

} // namespace
