// Device > Back Up Everything... and Device > Restore Backup... in the running app, their folder
// choosers and questions answered as a user would, against a fake unit that holds three banks and
// its system data. The backups folder lies in the test's own folder.
#include "ModalAnswerer.h"
#include "ModalSteps.h"
#include "PreviewAnswers.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/DeviceCommands.h"
#include "app/DeviceJob.h"
#include "app/DeviceOutcomeTexts.h"
#include "app/DeviceProgressDlg.h"
#include "app/UnitPorts.h"
#include "support/DataHome.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/UnitDumps.h"
#include "support/UnitListing.h"
#include "unit/BackupFolders.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using fixtures::Bytes;
using fixtures::ToQString;

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// The slots of one bank of a memory, back to back, as a bank file holds them.
Bytes BankOf(const std::map<int, Bytes>& memory, int bank) {
    Bytes joined;
    for (int slot = 0; slot < 128; ++slot) {
        const Bytes& preset = memory.at(bank * 128 + slot);
        joined.insert(joined.end(), preset.begin(), preset.end());
    }
    return joined;
}

// Accepts the folder the chooser proposes, after noting where it opened and what it proposed.
ModalAnswerer::Step AcceptProposedFolder(QString& directory, QString& proposed) {
    return AcceptProposedName(directory, proposed);
}

ModalAnswerer::Step ChooseFolder(const fs::path& folder, QString* directory = nullptr) {
    return ChooseFile(folder, nullptr, directory);
}

// Reads the question and answers it.
ModalAnswerer::Step Answer(QString& text, QMessageBox::StandardButton button) {
    return AnswerQuestion(text, button);
}

std::unique_ptr<ModalAnswerer> Answering(std::deque<ModalAnswerer::Step> steps) {
    return AnswerDialogs(std::move(steps));
}

// Clicks Cancel once the progress dialog shows a preset of bank B: bank A has come whole and
// is written by then.
void CancelDuringBankB(QObject& context) {
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto* dialog = qobject_cast<DeviceProgressDlg*>(QApplication::activeModalWidget());
        if (dialog != nullptr &&
            dialog->findChild<QLabel*>("presetLabel")->text().startsWith("Received B")) {
            poll->stop();
            PressCancel(*dialog);
        }
    });
    poll->start(5);
}

// What the unit holds once two presets of bank A changed after the backup.
std::map<int, Bytes> ChangedSinceTheBackup() {
    std::map<int, Bytes> memory = fake::MadeUpMemory(3);
    memory[3] = fake::NumberedPreset("Changed A003", 3);
    memory[4] = fake::NumberedPreset("Changed A004", 4);
    return memory;
}

// A backup folder of the three banks of fake::MadeUpMemory(3), with its system data.
fs::path WriteBackup(const fs::path& folder) {
    fs::create_directories(folder);
    const std::map<int, Bytes> original = fake::MadeUpMemory(3);
    for (int bank = 0; bank < 3; ++bank) {
        fixtures::WriteFile(folder / backupfolders::BankFileName(bank).toStdString(),
                            BankOf(original, bank));
    }
    fixtures::WriteFile(folder / "system.syx", fake::MadeUpSystemData());
    return folder;
}

// Three banks and the system data.
fake::FakeUnitBehaviour Holding() {
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    behaviour.systemData = fake::MadeUpSystemData();
    behaviour.firmware = std::make_pair(uint8_t{10}, uint8_t{4});
    return behaviour;
}

class BackupRestoreMenuTest : public ::testing::Test {
protected:
    // None: no unit, and no port.
    void StartWith(const std::optional<fake::FakeUnitBehaviour>& behaviour) {
        if (behaviour.has_value()) {
            unit = std::make_unique<fake::FakeUnit>(*behaviour);
        }
        app.Ports().SetLister([this] { return fake::ListingOf(unit.get(), 7); });
        // Bounds a busy machine keeps: an answer ends the wait as it comes; only the cases of a
        // unit that stays silent wait them out.
        app.Device().SetTimings({3000, 2000});
        app.Device().SetFolderOpener([this](const QString& folder) { opened.append(folder); });
        ASSERT_TRUE(app.StartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    }

    void Trigger(const char* name) {
        auto* action = app.MainFrame()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    QString Status() const { return app.MainFrame()->View().StatusText(); }

    fixtures::TempDir temp;
    // The backups folder inside the test's own folder: each test sees only what it made there.
    fixtures::ScopedDataHome dataHome{temp.Path() / "data"};
    CKestruneApp app;
    std::unique_ptr<fake::FakeUnit> unit;
    QStringList opened;
};

TEST_F(BackupRestoreMenuTest, BackUpEverythingWritesEachBankAndTheSystemDataAsTheUnitHoldsThem) {
    StartWith(Holding());
    QString directory;
    QString proposed;
    QString question;
    const auto answerer =
        Answering({AcceptProposedFolder(directory, proposed), Answer(question, QMessageBox::Yes)});
    Trigger("actionBackUpEverything");
    ASSERT_TRUE(answerer->Done());

    EXPECT_EQ(directory, backupfolders::BackupsRoot());
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d-\\d{6}$").match(proposed).hasMatch())
        << proposed.toStdString();
    const QString folder = QDir(directory).filePath(proposed);
    EXPECT_EQ(Entries(folder),
              QStringList({"bank-A.syx", "bank-B.syx", "bank-C.syx", "system.syx", "unit.txt"}));
    for (int bank = 0; bank < 3; ++bank) {
        EXPECT_EQ(fixtures::ReadFile(fs::path(folder.toStdString()) /
                                     backupfolders::BankFileName(bank).toStdString()),
                  unit->HeldBank(bank))
            << "bank " << bank;
    }
    EXPECT_EQ(fixtures::ReadFile(fs::path(folder.toStdString()) / "system.syx"),
              fake::MadeUpSystemData());
    const QString told =
        "Backed up banks A, B, C (384 presets) and the system data into " + folder + '.';
    EXPECT_EQ(Status(), told);
    EXPECT_EQ(question, told + "\n\nOpen " + folder + " in the file manager?");
    EXPECT_EQ(opened, QStringList{folder});
    EXPECT_FALSE(DeviceJob::Running());
}

// A data home named with a byte that is no UTF-8 text is out of the folder chooser's reach: the
// user is told so, chooses another folder, and the backup lands there; nothing is made in the
// data home, and no folder of the mended name (U+FFFD) appears beside it.
TEST_F(BackupRestoreMenuTest, ADataHomeNamedByNoTextIsToldAndTheBackupGoesWhereChosen) {
    const fs::path named = temp.Path() / "nu\xE9";
    ASSERT_EQ(::mkdir(named.c_str(), 0777), 0);
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(named.string()));
    const fs::path chosen = temp.Path() / "chosen";
    fs::create_directory(chosen);
    StartWith(Holding());
    QString warning;
    QString directory;
    QString question;
    const auto answerer = Answering({ReadWarning(warning), ChooseFolder(chosen, &directory),
                                     Answer(question, QMessageBox::No)});
    Trigger("actionBackUpEverything");
    ASSERT_TRUE(answerer->Done());

    EXPECT_TRUE(warning.contains(backupfolders::BackupsRoot())) << warning.toStdString();
    EXPECT_EQ(directory, QDir::homePath());
    EXPECT_EQ(Entries(ToQString(chosen)),
              QStringList({"bank-A.syx", "bank-B.syx", "bank-C.syx", "system.syx", "unit.txt"}));
    EXPECT_EQ(fixtures::ReadFile(chosen / "bank-B.syx"), unit->HeldBank(1));
    EXPECT_TRUE(fs::is_empty(named));
    std::set<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp.Path()))
        beside.insert(entry.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string>{"chosen", "nu\xE9"}));
}

TEST_F(BackupRestoreMenuTest, CancelDuringTheBackupLeavesNoFolder) {
    fake::FakeUnitBehaviour behaviour = Holding();
    // The dumps flow slowly, so that Cancel comes while one is under way.
    behaviour.answerPiece = 32768;
    behaviour.answerPiecePause = 20ms;
    StartWith(behaviour);
    QString directory;
    QString proposed;
    const auto answerer = Answering({AcceptProposedFolder(directory, proposed)});
    QObject context;
    CancelDuringBankB(context);
    Trigger("actionBackUpEverything");
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(Status(), "Backup stopped; nothing of it was kept.");
    EXPECT_FALSE(proposed.isEmpty());
    EXPECT_EQ(Entries(backupfolders::BackupsRoot()), QStringList());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(BackupRestoreMenuTest, ClosingTheFolderChooserLeavesNothingAndAsksNothingOfTheUnit) {
    StartWith(Holding());
    const auto answerer = Answering({[](QWidget& dialog) { dialog.close(); }});
    Trigger("actionBackUpEverything");
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(Entries(backupfolders::BackupsRoot()), QStringList());
    EXPECT_TRUE(unit->Received().empty());
}

// Without a unit, a backup proposes no folder and a restore sends nothing: each warns what to
// do, and nothing is made.
TEST_F(BackupRestoreMenuTest, WithoutAUnitEachWarnsAndMakesNothing) {
    StartWith(std::nullopt);
    const QString hint = "Connect the Axe-Fx II by USB and switch it on, then try again, or "
                         "choose its port in Device > Ports...";
    QString backupWarning;
    const auto backup = Answering({ReadWarning(backupWarning)});
    Trigger("actionBackUpEverything");
    ASSERT_TRUE(backup->Done());
    EXPECT_TRUE(backupWarning.endsWith("\n\n" + hint)) << backupWarning.toStdString();

    const fs::path folder = temp.Path() / "backup";
    fs::create_directories(folder);
    fixtures::WriteFile(folder / "bank-A.syx", BankOf(fake::MadeUpMemory(1), 0));
    QString restoreWarning;
    const auto restore = Answering({ChooseFolder(folder), ReadWarning(restoreWarning)});
    Trigger("actionRestoreBackup");
    ASSERT_TRUE(restore->Done());
    EXPECT_TRUE(restoreWarning.endsWith("\n\n" + hint)) << restoreWarning.toStdString();
    EXPECT_EQ(Entries(backupfolders::BackupsRoot()), QStringList());
}

// The unit's bank A has two presets changed since the backup: the restore sends those two back,
// keeps bank A as the unit held it, and leaves the unit as the backup found it.
TEST_F(BackupRestoreMenuTest, RestorePutsTheUnitBackAndKeepsWhatItHeld) {
    const std::map<int, Bytes> original = fake::MadeUpMemory(3);
    fake::FakeUnitBehaviour behaviour = Holding();
    behaviour.memory = ChangedSinceTheBackup();
    const Bytes changedBankA = BankOf(*behaviour.memory, 0);
    StartWith(behaviour);
    const fs::path backup = WriteBackup(temp.Path() / "backup");

    QString directory;
    PreviewSeen seen;
    QString question;
    const auto answerer =
        Answering({ChooseFolder(backup, &directory), AnswerPreview(kSendChanged, &seen),
                   Answer(question, QMessageBox::No)});
    Trigger("actionRestoreBackup");
    ASSERT_TRUE(answerer->Done());

    EXPECT_EQ(directory, backupfolders::BackupsRoot());
    // The preview before it: of every slot of the three banks, the two that change, marked.
    EXPECT_TRUE(seen.onlyChanges);
    EXPECT_EQ(seen.rows, 2);
    EXPECT_EQ(seen.changedSlots, QStringList({"A003", "A004"}));
    EXPECT_TRUE(seen.summary.startsWith("2 of 384 presets change\n")) << seen.summary.toStdString();
    EXPECT_EQ(seen.buttons, QStringList({"Send 2 Changed Presets", "Send All", "Cancel"}));
    EXPECT_EQ(unit->Memory(), original);
    const QStringList kept = Entries(backupfolders::BackupsRoot());
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    const QString keptIn = QDir(backupfolders::BackupsRoot()).filePath(kept.constFirst());
    EXPECT_EQ(Entries(keptIn), QStringList{"bank-A.syx"});
    EXPECT_EQ(fixtures::ReadFile(fs::path(keptIn.toStdString()) / "bank-A.syx"), changedBankA);
    // The restore's sentence, its words pinned with the restore, names the banks, the counts
    // and the folder; the question repeats it.
    const QString told = Status();
    EXPECT_TRUE(told.startsWith("Restored " + ToQString(backup) + " (banks A, B, C): "))
        << told.toStdString();
    EXPECT_TRUE(told.contains(" 2 presets sent")) << told.toStdString();
    EXPECT_TRUE(told.contains(" 382 presets ")) << told.toStdString();
    EXPECT_TRUE(told.endsWith(keptIn + '.')) << told.toStdString();
    EXPECT_TRUE(question.startsWith(told + "\n\n")) << question.toStdString();
    EXPECT_TRUE(question.contains("Open " + keptIn)) << question.toStdString();
    EXPECT_TRUE(opened.isEmpty()) << "No was answered";
    EXPECT_EQ(unit->SystemData(), fake::MadeUpSystemData()) << "the system data is left alone";
    // The folder stays offered in the window.
    auto* button = app.MainFrame()->findChild<QPushButton*>("folderButton");
    ASSERT_TRUE(button->isVisible());
    button->click();
    EXPECT_EQ(opened, QStringList{keptIn});
}

TEST_F(BackupRestoreMenuTest, CancelInTheRestorePreviewSendsAndKeepsNothing) {
    fake::FakeUnitBehaviour behaviour = Holding();
    behaviour.memory = ChangedSinceTheBackup();
    StartWith(behaviour);
    const fs::path backup = WriteBackup(temp.Path() / "backup");
    const auto answerer = Answering({ChooseFolder(backup), AnswerPreview("")});
    Trigger("actionRestoreBackup");
    ASSERT_TRUE(answerer->Done());
    EXPECT_TRUE(unit->WaitUntilAllTaken());
    EXPECT_EQ(unit->Memory(), ChangedSinceTheBackup());
    EXPECT_TRUE(unit->DumpReceived().empty());
    EXPECT_EQ(Entries(backupfolders::BackupsRoot()), QStringList());
    EXPECT_EQ(Status(), "Nothing was sent.");
}

// A backup the unit holds already: said so, and nothing is sent or kept.
TEST_F(BackupRestoreMenuTest, ABackupTheUnitHoldsIsToldAndNotSent) {
    StartWith(Holding());
    const fs::path backup = WriteBackup(temp.Path() / "backup");
    QString note;
    const auto answerer =
        Answering({ChooseFolder(backup), ReadBox(QMessageBox::Information, note, QMessageBox::Ok)});
    Trigger("actionRestoreBackup");
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(note, "The unit holds every preset of " + ToQString(backup) +
                        " already (384 presets); nothing was sent.");
    EXPECT_TRUE(unit->DumpReceived().empty());
    EXPECT_EQ(Entries(backupfolders::BackupsRoot()), QStringList());
}

// The unit refuses the first preset sent back: the warning says so and what to try, and what
// the unit held is kept all the same.
TEST_F(BackupRestoreMenuTest, ARestoreTheUnitRefusesIsWarnedOfAndTheOldBankIsKept) {
    fake::FakeUnitBehaviour behaviour = Holding();
    behaviour.memory = ChangedSinceTheBackup();
    behaviour.errorAtMessage = 0;
    StartWith(behaviour);
    const fs::path backup = WriteBackup(temp.Path() / "backup");
    QString warning;
    const auto answerer =
        Answering({ChooseFolder(backup), AnswerPreview(kSendChanged), ReadWarning(warning)});
    Trigger("actionRestoreBackup");
    ASSERT_TRUE(answerer->Done());

    EXPECT_TRUE(warning.startsWith("Bank A was not restored: ")) << warning.toStdString();
    EXPECT_TRUE(warning.endsWith("\n\n" + DeviceOutcomeTexts::Hint(DeviceOutcome::Kind::UnitError)))
        << warning.toStdString();
    const QStringList kept = Entries(backupfolders::BackupsRoot());
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    const QString keptIn = QDir(backupfolders::BackupsRoot()).filePath(kept.constFirst());
    EXPECT_TRUE(warning.contains(keptIn)) << warning.toStdString();
    EXPECT_EQ(fixtures::ReadFile(fs::path(keptIn.toStdString()) / "bank-A.syx"),
              BankOf(ChangedSinceTheBackup(), 0));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
