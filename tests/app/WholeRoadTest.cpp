// The whole road of a bank build in the running app, with its real dialogs answered as a user
// would: drop a folder, order the presets and press OK, type a name in the save dialog, and say
// No to opening the bank.
#include "KestruneVersion.h"
#include "ModalAnswerer.h"
#include "QtPrinters.h"
#include "SimulatedDrop.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/QtSavedBankDesk.h"
#include "document/CKestruneDoc.h"
#include "reorder/CBankReorderDlg.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using fixtures::ToQString;

// Reads the name of each preset in a bank, in slot order. The signature is copied from the bank's
// first header-sized bytes and used to read every preset, so the bank must hold at least that many
// bytes.
std::vector<std::string> PresetNames(const fixtures::Bytes& bank) {
    sysex::DumpHeader signature{};
    std::copy_n(bank.begin(), signature.size(), signature.begin());
    std::vector<std::string> names;
    for (const sysex::t_preset& preset : sysex::CutBank(bank)) {
        names.push_back(sysex::ReadPresetName(signature, preset.Bytes()));
    }
    return names;
}

// Each test starts the real app and waits until its main window is on screen before anything is
// dropped on it.
class WholeRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.StartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
        app.Desk().SetProgramLookup(
            [](const QString&) { return std::optional<QString>(QStringLiteral("Palvisto")); });
        // The program lookup ignores the file it is given and always answers Palvisto, which is
        // why the open question checked in SaveAsAndDecline ends with "Palvisto ?". The subfolder
        // `more` is made for every test, so the cancel test counts it among the folder's two
        // entries.
        fs::create_directories(folder / "more");
    }

    // Steps that answer the save dialog with `name` and the open question with No.
    std::deque<ModalAnswerer::Step> SaveAsAndDecline(const QString& name) {
        // The two steps run in this order: the save dialog first, then the question. Tests that
        // meet other dialogs earlier push their steps onto the front.
        return {
            [this, name](QWidget& dialog) {
                auto* save = ExpectDialog<QFileDialog>(dialog);
                ASSERT_NE(save, nullptr);
                // The save dialog opens in the dropped folder and offers bank.syx as the name.
                EXPECT_EQ(save->directory().absolutePath(), ToQString(folder));
                EXPECT_EQ(save->findChild<QLineEdit*>("fileNameEdit")->text(), "bank.syx");
                TypeFileName(dialog, name);
            },
            [this, name](QWidget& dialog) {
                auto* box = ExpectDialog<QMessageBox>(dialog);
                ASSERT_NE(box, nullptr);
                // The typed name gets ".syx" appended, so "Three" is written as folder/Three.syx.
                EXPECT_EQ(box->text(), ToQString(folder / (name.toStdString() + ".syx")) +
                                           " successfully written.\nWould you like to open the "
                                           "bank with Palvisto ?");
                PressButton(dialog, QMessageBox::No);
            },
        };
    }

    // app is constructed before temp, and folder is derived from temp. folder must stay declared
    // after temp, because members are initialised in declaration order.
    CKestruneApp app;
    fixtures::TempDir temp;
    const fs::path folder = temp.Path() / "presets";
};

// Three presets are dropped, one of them in a subfolder, so the folder is searched below its top
// level.
TEST_F(WholeRoadTest, DroppedFolderBecomesABankInTheOrderGivenInTheReorderDialog) {
    fixtures::WriteFile(folder / "Amp.syx", fixtures::MakePreset({.name = "Amp"}));
    fixtures::WriteFile(folder / "more" / "Bass.syx", fixtures::MakePreset({.name = "Bass"}));
    fixtures::WriteFile(folder / "Clean.syx", fixtures::MakePreset({.name = "Clean"}));

    std::vector<std::string> shown;
    std::deque<ModalAnswerer::Step> steps = SaveAsAndDecline("Three");
    // The reorder dialog opens before the save dialog, so its step goes ahead of the two save
    // steps.
    steps.push_front([&](QWidget& dialog) {
        auto* reorder = ExpectDialog<CBankReorderDlg>(dialog);
        ASSERT_NE(reorder, nullptr);
        // The order the dialog lists is recorded rather than assumed, so the checks below do not
        // depend on how the app sorts the files.
        QAbstractItemModel& list = *reorder->PresetList().model();
        for (int i = 0; i < list.rowCount(); ++i) {
            shown.push_back(list.index(i, 0).data().toString().toStdString());
        }
        // The last item to the top, as a drag would put it; then OK.
        list.moveRow({}, list.rowCount() - 1, {}, 0);
        reorder->findChild<QPushButton*>("okButton")->click();
    });
    ModalAnswerer answerer(std::move(steps));

    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    // The answerer is done once its last step has run. The status line is then polled, since it
    // changes after the save completes.
    QTRY_VERIFY_WITH_TIMEOUT(answerer.Done(), 20000);
    QTRY_COMPARE(app.MainFrame()->View().StatusText(),
                 "Bank saved to " + ToQString(folder / "Three.syx"));

    ASSERT_EQ(shown.size(), 3u);
    const fixtures::Bytes bank = fixtures::ReadFile(folder / "Three.syx");
    // This is the size of a full 128-slot bank. The empty-folder test expects the same size.
    ASSERT_EQ(bank.size(), 830336u);
    const std::vector<std::string> names = PresetNames(bank);
    // Three presets still give 128 slots, because fill is checked by default in the reorder
    // dialog.
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names[0], shown[2]);
    EXPECT_EQ(names[1], shown[0]);
    EXPECT_EQ(names[2], shown[1]);
    // After the save, the document points at the dropped folder, the title is unchanged, and no
    // override cursor is left set.
    EXPECT_EQ(app.Document()->CurrentPath(), ToQString(folder));
    EXPECT_EQ(app.MainFrame()->windowTitle(), "Kestrune " KESTRUNE_VERSION);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// F2 in the Reorder dialog renames a preset for the bank only: the saved bank carries the new
// name in that slot, every check byte right, and the file keeps its own.
TEST_F(WholeRoadTest, APresetRenamedInTheReorderDialogIsRenamedInTheSavedBankOnly) {
    const fixtures::Bytes amp = fixtures::MakePreset({.name = "Amp"});
    fixtures::WriteFile(folder / "Amp.syx", amp);
    fixtures::WriteFile(folder / "Clean.syx", fixtures::MakePreset({.name = "Clean"}));

    std::deque<ModalAnswerer::Step> steps = SaveAsAndDecline("Renamed");
    // This step is pushed first, so it ends up second: it answers the rename question that the
    // reorder step's F2 opens.
    steps.push_front([](QWidget& dialog) {
        auto* ask = ExpectDialog<QInputDialog>(dialog);
        ASSERT_NE(ask, nullptr);
        ask->setTextValue("Amp for the Gig");
        ask->accept();
    });
    steps.push_front([](QWidget& dialog) {
        auto* reorder = ExpectDialog<CBankReorderDlg>(dialog);
        ASSERT_NE(reorder, nullptr);
        // Row 0 is selected, so F2 renames the preset expected in slot 0.
        reorder->PresetList().setCurrentIndex(reorder->PresetList().model()->index(0, 0));
        // The rename's question opens inside the key press, while this step still holds the
        // Reorder dialog, and is answered by the next step; OK once it has been answered.
        QTest::keyClick(&reorder->PresetList(), Qt::Key_F2);
        reorder->findChild<QPushButton*>("okButton")->click();
    });
    ModalAnswerer answerer(std::move(steps));

    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.Done(), 20000);
    QTRY_COMPARE(app.MainFrame()->View().StatusText(),
                 "Bank saved to " + ToQString(folder / "Renamed.syx"));
    const fixtures::Bytes bank = fixtures::ReadFile(folder / "Renamed.syx");
    const std::vector<std::string> names = PresetNames(bank);
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names[0], "Amp for the Gig");
    EXPECT_EQ(names[1], "Clean");
    // Every preset in the saved bank, the renamed one included, must pass IsWholePreset.
    for (const sysex::t_preset& preset : sysex::CutBank(bank))
        EXPECT_TRUE(sysex::IsWholePreset(preset.Bytes(), 3)) << "every check byte right";
    // The source file is compared byte for byte with what was written before the drop.
    EXPECT_EQ(fixtures::ReadFile(folder / "Amp.syx"), amp) << "the file keeps its own name";
}

// Bank C is the third entry in the bank box. With fill off, the file holds only the two presets
// and no padding slots.
TEST_F(WholeRoadTest, BankCWithoutFillHoldsJustThePresetsNumberedForBankC) {
    const fixtures::Bytes amp = fixtures::MakePreset({.name = "Amp", .presetNumber = 9});
    const fixtures::Bytes clean = fixtures::MakePreset({.name = "Clean", .presetNumber = 3});
    fixtures::WriteFile(folder / "Amp.syx", amp);
    fixtures::WriteFile(folder / "Clean.syx", clean);

    std::deque<ModalAnswerer::Step> steps = {
        [](QWidget& dialog) {
            auto* reorder = ExpectDialog<CBankReorderDlg>(dialog);
            ASSERT_NE(reorder, nullptr);
            auto* bankBox = reorder->findChild<QComboBox*>("bankBox");
            auto* fillBox = reorder->findChild<QCheckBox*>("fillBox");
            ASSERT_NE(bankBox, nullptr);
            ASSERT_NE(fillBox, nullptr);
            EXPECT_EQ(bankBox->count(), 3);
            EXPECT_TRUE(fillBox->isChecked());
            // Choosing index 2 relabels the first slot C000. Unchecking fill stops the bank being
            // padded to 128 presets.
            bankBox->setCurrentIndex(2);
            fillBox->click();
            EXPECT_FALSE(fillBox->isChecked());
            EXPECT_EQ(reorder->SlotLabel(0), "C000");
            reorder->findChild<QPushButton*>("okButton")->click();
        },
        [this](QWidget& dialog) {
            auto* save = ExpectDialog<QFileDialog>(dialog);
            ASSERT_NE(save, nullptr);
            // With bank C chosen, the save dialog offers bank-C.syx instead of bank.syx.
            EXPECT_EQ(save->findChild<QLineEdit*>("fileNameEdit")->text(), "bank-C.syx");
            TypeFileName(dialog, "bank-C");
        },
        [](QWidget& dialog) { PressButton(dialog, QMessageBox::No); },
    };
    ModalAnswerer answerer(std::move(steps));

    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.Done(), 20000);
    QTRY_COMPARE(app.MainFrame()->View().StatusText(),
                 "Bank saved to " + ToQString(folder / "bank-C.syx"));

    // Each preset keeps its own bytes but is renumbered to its slot in bank C. Amp, stored as
    // number 9, goes to slot 0, and Clean, stored as 3, goes to slot 1.
    fixtures::Bytes expectedAmp = amp;
    sysex::RenumberPreset(expectedAmp, 0, 2);
    fixtures::Bytes expectedClean = clean;
    sysex::RenumberPreset(expectedClean, 1, 2);
    EXPECT_EQ(fixtures::ReadFile(folder / "bank-C.syx"),
              fixtures::Concat({expectedAmp, expectedClean}));
}

// For an empty folder the app first asks whether to build empty presets; that step is pushed last,
// so it runs first.
TEST_F(WholeRoadTest, EmptyFolderGivesABankOfEmptyPresets) {
    std::deque<ModalAnswerer::Step> steps = SaveAsAndDecline("empty");
    steps.push_front([](QWidget& dialog) {
        auto* reorder = ExpectDialog<CBankReorderDlg>(dialog);
        ASSERT_NE(reorder, nullptr);
        EXPECT_EQ(reorder->PresetList().model()->rowCount(), 0);
        // Return triggers the dialog's default button with no rows listed, which leads on to the
        // save.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    steps.push_front([](QWidget& dialog) {
        auto* box = ExpectDialog<QMessageBox>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "The folder holds no presets. Build a bank of 128 empty presets?");
        PressButton(dialog, QMessageBox::Yes);
    });
    ModalAnswerer answerer(std::move(steps));

    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.Done(), 20000);
    QTRY_COMPARE(app.MainFrame()->View().StatusText(),
                 "Bank saved to " + ToQString(folder / "empty.syx"));
    EXPECT_EQ(fs::file_size(folder / "empty.syx"), 830336u);
}

// Escape closes the reorder dialog, so the status line keeps the count message and nothing is
// saved.
TEST_F(WholeRoadTest, CancelInTheReorderDialogBuildsNothing) {
    fixtures::WriteFile(folder / "Amp.syx", fixtures::MakePreset({.name = "Amp"}));
    ModalAnswerer answerer({[](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }});
    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.Done(), 20000);
    QTRY_COMPARE(app.MainFrame()->View().StatusText(),
                 "The folder and its subfolders contain 1 preset");
    // The short wait gives any late dialog a chance to open before the check that no modal widget
    // is showing.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(app.Document()->CurrentPath().isEmpty());
    EXPECT_EQ(
        std::distance(fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator()),
        2); // more/ and Amp.syx, nothing else
}

// The target's parent folder does not exist. The save must report why it failed, and must not
// create the folder.
TEST_F(WholeRoadTest, SavingIntoAFolderThatDoesNotExistSaysWhyAndWritesNothing) {
    fixtures::WriteFile(folder / "Amp.syx", fixtures::MakePreset({.name = "Amp"}));
    const QString target = ToQString(temp.Path() / "missing" / "bank.syx");
    QString told;
    ModalAnswerer answerer({
        [](QWidget& dialog) {
            auto* reorder = ExpectDialog<CBankReorderDlg>(dialog);
            ASSERT_NE(reorder, nullptr);
            reorder->findChild<QPushButton*>("okButton")->click();
        },
        [&](QWidget& dialog) { TypeFileName(dialog, target); },
        [&](QWidget& dialog) {
            auto* box = ExpectDialog<QMessageBox>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            told = box->text();
            PressButton(dialog, QMessageBox::Ok);
        },
    });

    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.Done(), 20000);

    // The warning gives the path and then the reason for the failure on a second line.
    EXPECT_EQ(told, "Could not write to file " + target + "\nNo such file or directory");
    EXPECT_FALSE(fs::exists(temp.Path() / "missing"));
    EXPECT_TRUE(app.Document()->CurrentPath().isEmpty());
}

} // namespace
