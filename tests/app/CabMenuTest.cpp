// User cabs in the app's Device menu, with its real dialogs answered as a user would, against a
// fake unit on a pseudo-terminal that holds user cabs: Send File to Unit... with a cab file, and
// the cabs of Back Up Everything... and Restore Backup....
#include "ModalAnswerer.h"
#include "ModalSteps.h"
#include "PreviewAnswers.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/DeviceCommands.h"
#include "app/DeviceJob.h"
#include "app/DeviceProgressDlg.h"
#include "app/UnitPorts.h"
#include "support/DataHome.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/UnitDumps.h"
#include "support/UnitListing.h"
#include "sysex/CabDump.h"
#include "unit/BackupFolders.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

using fixtures::Bytes;
using fixtures::ToQString;
using PlaceKind = sysex::t_cab_place::Kind;

Bytes Placed(const Bytes& cab, PlaceKind kind, int number) {
    return *sysex::PlaceCab(cab, {kind, number});
}

// A cab of the Axe-Fx II named `name`, its header sending it to user cab `number` (none: to the
// current cab slot); `seed` makes two cabs of one name differ.
Bytes CabFor(const std::string& name, std::optional<int> number, uint32_t seed) {
    const Bytes cab = fixtures::MakeCabDumpAt(name, {0x7F}, sysex::kModelAxeFx2, seed);
    return number ? Placed(cab, PlaceKind::UserCab, *number) : cab;
}

// What the place chooser offered and proposed.
struct PlaceSeen {
    QStringList offered;
    QString proposed;
};

// Answers the place chooser with `item`, after noting what it offered and proposed.
ModalAnswerer::Step ChooseCabPlace(const QString& item, PlaceSeen* seen = nullptr) {
    return ChooseItem(item, seen != nullptr ? &seen->offered : nullptr,
                      seen != nullptr ? &seen->proposed : nullptr);
}

// Answers the user cab's number, after noting the number proposed.
ModalAnswerer::Step ChooseCabNumber(int cab, int* proposed = nullptr) {
    return ChooseNumber(cab, proposed);
}

// Reads the message box of the icon given and presses the button.
ModalAnswerer::Step Read(QMessageBox::Icon icon, QString& text, int button) {
    return ReadBox(icon, text, button);
}

std::unique_ptr<ModalAnswerer> Answer(std::deque<ModalAnswerer::Step> steps) {
    auto answerer = AnswerDialogs(std::move(steps));
    return answerer;
}

const QString kUserCab = "A user cab (1 to 100)";

class CabMenuTest : public ::testing::Test {
protected:
    // A unit that holds user cab 6 ("OLD NAME") and user cab 7 ("SEVEN").
    static fake::FakeUnitBehaviour Holding() {
        fake::FakeUnitBehaviour behaviour;
        behaviour.memory = fake::MadeUpMemory(3);
        behaviour.cabs =
            std::map<int, Bytes>{{6, CabFor("OLD NAME", 6, 1)}, {7, CabFor("SEVEN", 7, 2)}};
        return behaviour;
    }

    void StartWith(const fake::FakeUnitBehaviour& behaviour) {
        unit = std::make_unique<fake::FakeUnit>(behaviour);
        app.Ports().SetLister([this] { return fake::ListingOf(unit.get(), 7); });
        app.Device().SetTimings({500, 300});
        app.Device().SetFolderOpener([this](const QString& folder) { opened.append(folder); });
        ASSERT_TRUE(app.StartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    }

    void Trigger(const char* name) {
        auto* action = app.MainFrame()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    static QStringList KeptFolders() {
        return QDir(backupfolders::BackupsRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QString Status() const { return app.MainFrame()->View().StatusText(); }
    QPushButton* FolderButton() const {
        return app.MainFrame()->findChild<QPushButton*>("folderButton");
    }

    // The cab file "NEW NAME", its header sending it to `number` (none: the current cab slot).
    fs::path WriteNewCab(std::optional<int> number) {
        newCab = CabFor("NEW NAME", number, 3);
        const fs::path file = temp.Path() / "new-cab.syx";
        fixtures::WriteFile(file, newCab);
        return file;
    }

    fixtures::TempDir temp;
    fixtures::ScopedDataHome dataHome{temp.Path() / "data"};
    CKestruneApp app;
    std::unique_ptr<fake::FakeUnit> unit;
    QStringList opened;
    Bytes newCab;
};

// The cab goes to the user cab its header names unless another is chosen; the question names
// what that cab holds now, read from the unit; on Yes the old cab is kept byte for byte and
// the status line names where, with the Open Folder button.
TEST_F(CabMenuTest, ACabGoesToTheUserCabChosenAfterWhatItHoldsIsNamedAndKept) {
    const fake::FakeUnitBehaviour behaviour = Holding();
    StartWith(behaviour);
    const fs::path file = WriteNewCab(7);
    PlaceSeen seen;
    int proposedNumber = 0;
    QString question;
    const auto answerer = Answer({ChooseFile(file), ChooseCabPlace(kUserCab, &seen),
                                  ChooseCabNumber(6, &proposedNumber),
                                  Read(QMessageBox::Question, question, QMessageBox::Yes)});
    Trigger("actionSendFile");
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(seen.offered, QStringList({kUserCab, "Scratchpad 1", "Scratchpad 2", "Scratchpad 3",
                                         "Scratchpad 4"}))
        << "the current cab slot is offered only where the header names it";
    EXPECT_EQ(seen.proposed, kUserCab);
    EXPECT_EQ(proposedNumber, 7) << "the header's user cab is proposed";
    EXPECT_EQ(question, "User cab 6 holds \"OLD NAME\"; send \"NEW NAME\" there? What it holds "
                        "is kept first.");

    std::map<int, Bytes> expected = *behaviour.cabs;
    expected[6] = Placed(newCab, PlaceKind::UserCab, 6);
    EXPECT_EQ(unit->Cabs(), expected);
    const QStringList kept = KeptFolders();
    ASSERT_EQ(kept.size(), 1);
    const QString keptIn = QDir(backupfolders::BackupsRoot()).filePath(kept.constFirst());
    EXPECT_EQ(fixtures::ReadFile(fs::path(keptIn.toStdString()) / "cabs" / "cab-006.syx"),
              behaviour.cabs->at(6));
    EXPECT_TRUE(Status().contains("\"NEW NAME\"")) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(keptIn + '.')) << Status().toStdString();
    ASSERT_TRUE(FolderButton()->isVisible());
    FolderButton()->click();
    EXPECT_EQ(opened, QStringList({keptIn}));
    EXPECT_FALSE(DeviceJob::Running());
}

// No to the question sends nothing and keeps nothing.
TEST_F(CabMenuTest, NoSendsNothingAndKeepsNothing) {
    const fake::FakeUnitBehaviour behaviour = Holding();
    StartWith(behaviour);
    const fs::path file = WriteNewCab(6);
    QString question;
    const auto answerer = Answer({ChooseFile(file), ChooseCabPlace(kUserCab), ChooseCabNumber(6),
                                  Read(QMessageBox::Question, question, QMessageBox::No)});
    Trigger("actionSendFile");
    ASSERT_TRUE(answerer->Done());
    EXPECT_TRUE(question.startsWith("User cab 6 holds \"OLD NAME\"")) << question.toStdString();
    EXPECT_TRUE(unit->WaitUntilAllTaken());
    EXPECT_EQ(unit->Cabs(), *behaviour.cabs);
    EXPECT_TRUE(unit->ScratchpadCab(2).empty());
    EXPECT_TRUE(KeptFolders().isEmpty());
    EXPECT_EQ(Status(), "Nothing was sent.");
}

// A scratchpad is only confirmed, nothing read or kept, and the cab lands there with the unit's
// user cabs untouched.
TEST_F(CabMenuTest, AScratchpadIsOnlyConfirmedAndNothingIsKept) {
    const fake::FakeUnitBehaviour behaviour = Holding();
    StartWith(behaviour);
    const fs::path file = WriteNewCab(6);
    QString question;
    const auto answerer = Answer({ChooseFile(file), ChooseCabPlace("Scratchpad 2"),
                                  Read(QMessageBox::Question, question, QMessageBox::Yes)});
    Trigger("actionSendFile");
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(question, "Send \"NEW NAME\" to scratchpad 2? It stores nothing there, so nothing "
                        "is read or kept first.");
    EXPECT_EQ(unit->ScratchpadCab(2), Placed(newCab, PlaceKind::Scratchpad, 2));
    EXPECT_EQ(unit->Cabs(), *behaviour.cabs);
    EXPECT_TRUE(KeptFolders().isEmpty());
    EXPECT_TRUE(Status().contains("\"NEW NAME\"")) << Status().toStdString();
    EXPECT_TRUE(Status().contains("scratchpad 2")) << Status().toStdString();
    EXPECT_FALSE(FolderButton()->isVisible());
}

// A header that names the current cab slot offers it, proposed; it stores nothing to keep.
TEST_F(CabMenuTest, TheCurrentCabSlotIsOfferedWhereTheHeaderNamesIt) {
    const fake::FakeUnitBehaviour behaviour = Holding();
    StartWith(behaviour);
    const fs::path file = WriteNewCab(std::nullopt);
    PlaceSeen seen;
    QString question;
    const auto answerer = Answer({ChooseFile(file), ChooseCabPlace("The current cab slot", &seen),
                                  Read(QMessageBox::Question, question, QMessageBox::Yes)});
    Trigger("actionSendFile");
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(seen.offered.size(), 6);
    EXPECT_EQ(seen.proposed, "The current cab slot");
    EXPECT_EQ(unit->CurrentSlotCab(), newCab);
    EXPECT_EQ(unit->Cabs(), *behaviour.cabs);
    EXPECT_TRUE(KeptFolders().isEmpty());
}

// A unit that gives no cab back: the send goes without keeping only when asked for twice.
TEST_F(CabMenuTest, AUnitThatGivesNoCabBackIsSentToOnlyWhenAskedTwice) {
    struct Case {
        const char* name;
        bool offerTaken;
        QMessageBox::StandardButton second; // the second question's answer, when asked
        bool sent;
    };
    const Case cases[] = {
        {"the offer declined", false, QMessageBox::NoButton, false},
        {"No the second time", true, QMessageBox::No, false},
        {"Yes the second time", true, QMessageBox::Yes, true},
    };
    fake::FakeUnitBehaviour behaviour = Holding();
    behaviour.cabRequestsIgnored = true;
    StartWith(behaviour);
    const fs::path file = WriteNewCab(6);
    for (const Case& c : cases) {
        QString warning;
        QString second;
        std::deque<ModalAnswerer::Step> steps{ChooseFile(file), ChooseCabPlace(kUserCab),
                                              ChooseCabNumber(6)};
        if (c.offerTaken) {
            steps.push_back(TakeOffer(warning));
            steps.push_back(Read(QMessageBox::Question, second, c.second));
        } else {
            steps.push_back(Read(QMessageBox::Warning, warning, QMessageBox::Ok));
        }
        const auto answerer = Answer(std::move(steps));
        Trigger("actionSendFile");
        ASSERT_TRUE(answerer->Done()) << c.name;
        EXPECT_TRUE(warning.startsWith("What user cab 6 holds could not be read from the unit"))
            << c.name << ": " << warning.toStdString();
        if (c.offerTaken) {
            EXPECT_TRUE(second.contains("will not be kept anywhere first")) << c.name;
        }
        std::map<int, Bytes> expected = *behaviour.cabs;
        if (c.sent)
            expected[6] = newCab;
        EXPECT_EQ(unit->Cabs(), expected) << c.name;
        EXPECT_TRUE(KeptFolders().isEmpty()) << c.name;
    }
}

// A bank of the memory, its presets in slot order.
Bytes BankOf(const std::map<int, Bytes>& memory, int bank) {
    Bytes joined;
    for (int slot = 0; slot < 128; ++slot) {
        const Bytes& preset = memory.at(bank * 128 + slot);
        joined.insert(joined.end(), preset.begin(), preset.end());
    }
    return joined;
}

// Types the folder into the chooser, the check box for the user cabs set as given, after
// noting whether it was on.
ModalAnswerer::Step ChooseBackupFolder(const fs::path& folder, bool cabs, bool* wasOn) {
    return [folder, cabs, wasOn](QWidget& dialog) {
        ASSERT_NE(ExpectDialog<QFileDialog>(dialog), nullptr);
        auto* check = dialog.findChild<QCheckBox*>("backUpCabsCheck");
        ASSERT_NE(check, nullptr);
        *wasOn = check->isChecked();
        check->setChecked(cabs);
        TypeFileName(dialog, ToQString(folder));
    };
}

// Back Up Everything... takes every user cab when its check box is on, in the one backup; off
// (as it starts) the backup holds no cab.
TEST_F(CabMenuTest, BackUpEverythingTakesTheUserCabsWhenAskedTo) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    behaviour.systemData = fake::MadeUpSystemData();
    behaviour.cabs = fake::HeldCabs(100);
    StartWith(behaviour);
    for (const bool cabs : {true, false}) {
        const fs::path folder = temp.Path() / (cabs ? "with-cabs" : "without-cabs");
        fs::create_directories(folder);
        bool wasOn = true;
        QString question;
        const auto answerer = Answer({ChooseBackupFolder(folder, cabs, &wasOn),
                                      Read(QMessageBox::Question, question, QMessageBox::No)});
        Trigger("actionBackUpEverything");
        ASSERT_TRUE(answerer->Done()) << cabs;
        EXPECT_FALSE(wasOn);
        EXPECT_EQ(fixtures::ReadFile(folder / "bank-B.syx"), BankOf(*behaviour.memory, 1));
        if (cabs) {
            for (const auto& [number, cab] : *behaviour.cabs) {
                char name[32];
                std::snprintf(name, sizeof name, "cab-%03d.syx", number);
                EXPECT_EQ(fixtures::ReadFile(folder / "cabs" / name), cab) << name;
            }
            EXPECT_TRUE(Status().contains("100 user cabs")) << Status().toStdString();
        } else {
            EXPECT_FALSE(fs::exists(folder / "cabs"));
        }
        EXPECT_EQ(unit->Cabs(), *behaviour.cabs);
    }
}

// A backup folder with cabs: Restore Backup... says so under the preview, and puts back the
// cabs that differ after what the unit held there was kept; where every preset is on the unit
// already, it asks about the cabs alone.
TEST_F(CabMenuTest, RestoreBackupPutsBackTheCabsThatDiffer) {
    struct Case {
        const char* name;
        bool bankChanged; // a preset of bank A differs from the backup's
    };
    const Case cases[] = {{"a preset and a cab differ", true}, {"only a cab differs", false}};
    StartWith(Holding());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeUnitBehaviour behaviour = Holding();
        const std::map<int, Bytes> backedUp = *behaviour.memory;
        if (c.bankChanged)
            (*behaviour.memory)[3] = fake::NumberedPreset("Changed A003", 3);
        unit = std::make_unique<fake::FakeUnit>(behaviour);
        const fs::path folder = temp.Path() / (c.bankChanged ? "backup-1" : "backup-2");
        fs::create_directories(folder / "cabs");
        for (int bank = 0; bank < 3; ++bank)
            fixtures::WriteFile(folder / ("bank-" + std::string(1, char('A' + bank)) + ".syx"),
                                BankOf(backedUp, bank));
        const Bytes cab6 = CabFor("BACKED UP", 6, 5);
        fixtures::WriteFile(folder / "cabs" / "cab-006.syx", cab6);
        fixtures::WriteFile(folder / "cabs" / "cab-007.syx", behaviour.cabs->at(7));
        const QStringList keptBefore = KeptFolders();

        PreviewSeen seen;
        QString cabsQuestion;
        QString openQuestion;
        std::deque<ModalAnswerer::Step> steps{ChooseFile(folder)};
        if (c.bankChanged)
            steps.push_back(AnswerPreview(kSendChanged, &seen));
        else
            steps.push_back(Read(QMessageBox::Question, cabsQuestion, QMessageBox::Yes));
        steps.push_back(Read(QMessageBox::Question, openQuestion, QMessageBox::No));
        const auto answerer = Answer(std::move(steps));
        Trigger("actionRestoreBackup");
        ASSERT_TRUE(answerer->Done()) << Status().toStdString();
        if (c.bankChanged) {
            EXPECT_TRUE(seen.summary.contains("The folder also holds 2 user cabs: after the banks, "
                                              "each is compared with the unit's and sent where it "
                                              "differs."))
                << seen.summary.toStdString();
            EXPECT_EQ(seen.changedSlots, QStringList({"A003"}));
        } else {
            EXPECT_EQ(cabsQuestion, "The unit holds every preset of " + ToQString(folder) +
                                        " already. The folder also holds 2 user cabs: compare "
                                        "each with the unit's and send those that differ?");
        }
        EXPECT_EQ(unit->Memory(), backedUp);
        std::map<int, Bytes> expected = *behaviour.cabs;
        expected[6] = cab6;
        EXPECT_EQ(unit->Cabs(), expected);
        QStringList kept = KeptFolders();
        for (const QString& old : keptBefore)
            kept.removeAll(old);
        ASSERT_EQ(kept.size(), 1);
        const fs::path keptIn =
            fs::path(backupfolders::BackupsRoot().toStdString()) / kept.constFirst().toStdString();
        EXPECT_EQ(fixtures::ReadFile(keptIn / "cabs" / "cab-006.syx"), behaviour.cabs->at(6));
        EXPECT_FALSE(fs::exists(keptIn / "cabs" / "cab-007.syx")) << "cab 7 was not sent";
        EXPECT_TRUE(Status().contains("User cabs: 1 cab sent. 1 cab was on the unit already"))
            << Status().toStdString();
    }
}

} // namespace
