// Drops and keyboard commands of the main window, with scripted services in place of the
// dialogs: which workflows run, in which order, and what the commands leave alone.
#include "KestruneVersion.h"
#include "ModalAnswerer.h"
#include "QtPrinters.h"
#include "SimulatedDrop.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "document/CKestruneDoc.h"
#include "files/NativeName.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using fixtures::ToQString;

// Every name and size under a folder, to see that nothing was written.
std::vector<std::pair<std::string, uintmax_t>> Listing(const fs::path& folder) {
    // Directories go in with size 0, so only files' sizes are compared. The sort makes two
    // listings comparable whatever order the iterator walks in.
    std::vector<std::pair<std::string, uintmax_t>> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.emplace_back(entry.path().string(),
                             entry.is_regular_file() ? entry.file_size() : 0);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Three presets numbered 0 to 2 and named "Bank Preset N", joined into one bank. Extracting it
// gives three files, which the tests count.
fixtures::Bytes ThreePresetBank() {
    std::vector<fixtures::Bytes> presets;
    for (uint8_t slot = 0; slot < 3; ++slot) {
        presets.push_back(fixtures::MakePreset(
            {.name = "Bank Preset " + std::to_string(slot), .presetNumber = slot}));
    }
    return fixtures::Concat(presets);
}

// Members are built in declaration order, so services exist before the document that takes them
// twice, and the document exists before the frame built on it.
class DropAndCommandTest : public ::testing::Test {
protected:
    // The frame must be the active window before keystrokes are sent to it. The events recorded
    // while it was being shown are cleared so that each test sees only its own calls.
    void SetUp() override {
        frame.View().FitFrameToForm();
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        services.events.clear();
    }

    fixtures::TempDir temp;
    // Questions the script does not answer get No, dialogs it does not answer Cancel.
    ScriptedUiServices services{ScriptedUiServices::StandingAnswers{}};
    CKestruneDoc doc{services, services};
    CMainFrame frame{doc};
};

TEST_F(DropAndCommandTest, FolderAndBankDroppedTogetherRunBothWorkflowsInDropOrder) {
    const fs::path folder = temp.Path() / "presets";
    fs::create_directories(folder);
    fixtures::WriteFile(folder / "Lead.syx", fixtures::MakePreset({.name = "Lead"}));
    const fs::path bankFile = temp.Path() / "bank in.syx";
    fixtures::WriteFile(bankFile, ThreePresetBank());
    const fs::path extracted = temp.Path() / "extracted";
    fs::create_directories(extracted);
    // Standing answers for this drop: accept the Reorder dialog, save the built bank to built.syx,
    // and extract into `extracted`.
    services.standing.reorderOk = true;
    services.standing.saveFile = ToQString(temp.Path() / "built.syx");
    services.standing.folder = ToQString(extracted);

    // SimulateDrop returns true because the drop was accepted.
    ASSERT_TRUE(SimulateDrop(
        frame, {QUrl::fromLocalFile(ToQString(folder)), QUrl::fromLocalFile(ToQString(bankFile))}));
    // The workflows run once the drop has returned to the program it came from.
    EXPECT_TRUE(services.Calls().isEmpty());
    // The browse is the bank's step, so waiting for it waits until both workflows have run.
    QTRY_COMPARE(services.CallsStartingWith("browse: ").size(), 1);

    // The calls are gathered kind by kind. Their order is then checked against the full record:
    // reorder before save before browse, so the folder's workflow finishes before the bank's
    // begins.
    const QStringList dialogs = services.CallsStartingWith("reorder: ") +
                                services.CallsStartingWith("save: ") +
                                services.CallsStartingWith("browse: ");
    ASSERT_EQ(dialogs.size(), 3);
    const QStringList calls = services.Calls();
    EXPECT_LT(calls.indexOf(dialogs[0]), calls.indexOf(dialogs[1]));
    EXPECT_LT(calls.indexOf(dialogs[1]), calls.indexOf(dialogs[2]));
    // One preset in the folder gives "reorder: 1".
    EXPECT_EQ(dialogs[0], "reorder: 1");
    EXPECT_EQ(dialogs[1], "save: " + ToQString(folder));
    // The Ctrl+B test expects this same size with two presets found.
    EXPECT_EQ(fs::file_size(temp.Path() / "built.syx"), 830336u);
    // One extracted file for each of the bank's three presets.
    EXPECT_EQ(std::distance(fs::directory_iterator(extracted), fs::directory_iterator()), 3);
    // The last success is the document's path; the caption never follows it.
    EXPECT_EQ(doc.CurrentPath(), ToQString(bankFile));
    EXPECT_EQ(frame.windowTitle(), "Kestrune " KESTRUNE_VERSION);
}

TEST_F(DropAndCommandTest, DropHandsOverAbsoluteLocalPathsAndIgnoresOtherUrls) {
    QMimeData mimeData;
    const fs::path folder = temp.Path() / "a folder";
    fs::create_directories(folder);
    mimeData.setUrls(
        {QUrl("https://example.invalid/bank.syx"), QUrl::fromLocalFile(ToQString(folder) + "/"),
         QUrl("ftp://example.invalid/x.syx"),
         QUrl::fromLocalFile(ToQString(temp.Path() / "a folder" / ".." / "file.txt"))});
    // LocalPathsOf keeps only file URLs, drops the trailing slash and resolves "..".
    EXPECT_EQ(CMainFrame::LocalPathsOf(mimeData),
              QStringList({ToQString(folder), ToQString(temp.Path() / "file.txt")}));

    // A drop holding only a non-local URL is refused.
    EXPECT_FALSE(SimulateDrop(frame, {QUrl("https://example.invalid/bank.syx")}));
    QCoreApplication::sendPostedEvents(); // where an accepted drop's opening would run
    EXPECT_TRUE(services.Calls().isEmpty());
}

// A file manager drops a folder whose name is no UTF-8 text as its bytes percent-encoded: it is
// handed over as that folder, not as the name Qt would mend it to.
TEST_F(DropAndCommandTest, AFolderNamedByNoTextIsHandedOverByItsOwnBytes) {
    // The byte 0xE9 on its own is not valid UTF-8, so this name is no text.
    const fs::path folder = temp.Path() / "Caf\xE9";
    fs::create_directories(folder);
    QMimeData mimeData;
    // The raw bytes are percent-encoded with '/' left as it is, the way the test's comment says a
    // file manager sends them.
    mimeData.setUrls({QUrl::fromEncoded(
        "file://" + QByteArray::fromStdString(folder.string()).toPercentEncoding("/"))});
    const QStringList paths = CMainFrame::LocalPathsOf(mimeData);
    ASSERT_EQ(paths.size(), 1);
    // Converting the returned path back to native bytes must give the folder's own bytes.
    EXPECT_EQ(NativeName(paths.front()), QByteArray::fromStdString(folder.string()));
}

TEST_F(DropAndCommandTest, FailedOpenLeavesTheCurrentPath) {
    doc.SetCurrentPath("/earlier/success");
    const fs::path notABank = temp.Path() / "notes.txt";
    fixtures::WriteFile(notABank, {'h', 'i'});
    ASSERT_TRUE(SimulateDrop(frame, {QUrl::fromLocalFile(ToQString(notABank))}));
    // The only call is the status text shown for a path that is neither a folder of presets nor a
    // bank.
    QTRY_COMPARE(services.Calls().size(), 1);
    EXPECT_EQ(services.Calls()[0],
              "status: Drag && drop a folder containing presets\n or a bank file for "
              "extracting its presets !");
    EXPECT_EQ(doc.CurrentPath(), "/earlier/success");
}

TEST_F(DropAndCommandTest, PathsDroppedDuringAWorkflowWaitForItsEnd) {
    const fs::path first = temp.Path() / "first";
    const fs::path second = temp.Path() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    // The Reorder dialog is answered with not OK. Both folders still go on to reach it, since two
    // reorders are expected.
    services.standing.reorderOk = false;
    // Both folders are empty: build their banks.
    services.emptyBankAnswers = {EmptyBank::Build, EmptyBank::Build};
    // A second drop arrives while the first folder's Reorder dialog is open; `dropped` is where
    // the record stood when that drop had been handed over.
    qsizetype dropped = -1;
    // The hook clears itself so that the second workflow's own Reorder dialog does not drop the
    // folder again.
    services.duringReorder = [&] {
        services.duringReorder = nullptr;
        frame.OpenPaths({ToQString(second)});
        // Taken right after the second OpenPaths returns: if that workflow waited, none of its
        // calls are in the record yet.
        dropped = services.Calls().size();
    };
    // This returns only after both workflows have run, so the checks that follow need no waiting.
    frame.OpenPaths({ToQString(first)});

    const QStringList reorders = services.CallsStartingWith("reorder: ");
    ASSERT_EQ(reorders.size(), 2);
    ASSERT_GE(dropped, 1);
    // Nothing of the second workflow ran inside the first one.
    const QStringList calls = services.Calls();
    // The first parsing status at or after `dropped` sits exactly at `dropped`, so the second
    // workflow started only after the hand-over point.
    EXPECT_EQ(calls.indexOf("status: Parsing folder and subfolders\nPlease wait...", dropped),
              dropped);
    // Before `dropped` the parsing status appears only at index 0, as the first workflow's opening
    // call.
    EXPECT_EQ(
        calls.lastIndexOf("status: Parsing folder and subfolders\nPlease wait...", dropped - 1), 0);
}

TEST_F(DropAndCommandTest, InertKeysAreTakenAndTouchNoFile) {
    const fs::path bankFile = temp.Path() / "bank.syx";
    fixtures::WriteFile(bankFile, ThreePresetBank());
    doc.SetCurrentPath(ToQString(bankFile));
    const QString cwd = QDir::currentPath();
    // With the working folder set to temp, a file written to a relative path would show up in the
    // listing. The working folder is set back after the keys.
    QDir::setCurrent(ToQString(temp.Path()));
    const auto before = Listing(temp.Path());
    const QString status = frame.View().StatusText();

    struct Key {
        const char* action;
        QKeySequence key;
    };
    // clang-format off
    const Key keys[] = {
        {"actionSave",     QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"actionUndo",     QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"actionUndo",     QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {"actionCut",      QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"actionCut",      QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {"actionCopy",     QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"actionCopy",     QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"actionPaste",    QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"actionPaste",    QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"actionNextPane", QKeySequence(Qt::Key_F6)},
        {"actionPrevPane", QKeySequence(Qt::SHIFT | Qt::Key_F6)},
    };
    // clang-format on
    for (const Key& key : keys) {
        // Each shortcut must trigger its named action exactly once. Undo, Cut, Copy and Paste are
        // each checked under both of their bindings.
        auto* action = frame.findChild<QAction*>(key.action);
        ASSERT_NE(action, nullptr) << key.action;
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keySequence(&frame, key.key);
        EXPECT_EQ(triggered.size(), 1) << key.key.toString().toStdString();
    }
    QDir::setCurrent(cwd);

    // After every key, no file was added or resized, the bank keeps its bytes, the status and path
    // are unchanged, and no service was called.
    EXPECT_EQ(Listing(temp.Path()), before);
    EXPECT_EQ(fixtures::ReadFile(bankFile), ThreePresetBank());
    EXPECT_EQ(frame.View().StatusText(), status);
    EXPECT_TRUE(services.Calls().isEmpty());
    EXPECT_EQ(doc.CurrentPath(), ToQString(bankFile));
}

TEST_F(DropAndCommandTest, CtrlNForgetsTheCurrentPathAndChangesNothingOnScreen) {
    doc.SetCurrentPath("/some/bank.syx");
    const QString status = frame.View().StatusText();
    const QSize size = frame.size();
    QTest::keySequence(&frame, QKeySequence(Qt::CTRL | Qt::Key_N));
    // Ctrl+N only empties the current path: the status, the window size and the services stay as
    // they were.
    EXPECT_TRUE(doc.CurrentPath().isEmpty());
    EXPECT_EQ(frame.View().StatusText(), status);
    EXPECT_EQ(frame.size(), size);
    EXPECT_TRUE(services.Calls().isEmpty());
}

TEST_F(DropAndCommandTest, CtrlOOffersEveryFileAndOpensTheChosenOne) {
    const fs::path bankFile = temp.Path() / "chosen.syx";
    fixtures::WriteFile(bankFile, ThreePresetBank());
    const fs::path extracted = temp.Path() / "out";
    fs::create_directories(extracted);
    services.standing.folder = ToQString(extracted);

    // ModalAnswerer answers the Open dialog when it appears, checking its setup and then typing
    // the bank's path.
    ModalAnswerer answerer({[&](QWidget& dialog) {
        auto* open = ExpectDialog<QFileDialog>(dialog);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->windowTitle(), "Open");
        EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
        // "*", not "*.*": names without a dot show too.
        EXPECT_EQ(open->nameFilters(), (QStringList{"Sysex Files (*.syx)", "All Files (*)"}));
        TypeFileName(dialog, ToQString(bankFile));
    }});
    QTest::keySequence(&frame, QKeySequence(Qt::CTRL | Qt::Key_O));

    // Done confirms that the scripted answer was used.
    EXPECT_TRUE(answerer.Done());
    // The one browse is the extraction folder, answered by the standing folder.
    EXPECT_EQ(services.CallsStartingWith("browse: ").size(), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(extracted), fs::directory_iterator()), 3);
    EXPECT_EQ(doc.CurrentPath(), ToQString(bankFile));
}

TEST_F(DropAndCommandTest, CtrlBChoosesAFolderAndBuildsItsBank) {
    const fs::path folder = temp.Path() / "live set";
    fs::create_directories(folder / "sub");
    fixtures::WriteFile(folder / "Lead.syx", fixtures::MakePreset({.name = "Lead"}));
    fixtures::WriteFile(folder / "sub" / "Bass.syx", fixtures::MakePreset({.name = "Bass"}));
    services.standing.saveFile = ToQString(temp.Path() / "built.syx");

    ModalAnswerer answerer({[&](QWidget& dialog) {
        auto* choose = ExpectDialog<QFileDialog>(dialog);
        ASSERT_NE(choose, nullptr);
        EXPECT_EQ(choose->fileMode(), QFileDialog::Directory);
        TypeFileName(dialog, ToQString(folder));
    }});
    QTest::keySequence(&frame, QKeySequence(Qt::CTRL | Qt::Key_B));

    EXPECT_TRUE(answerer.Done());
    // "reorder: 2" counts the preset in the subfolder too, so subfolders are searched.
    EXPECT_EQ(services.CallsStartingWith("reorder: "), QStringList{"reorder: 2"});
    EXPECT_EQ(fs::file_size(temp.Path() / "built.syx"), 830336u);
    // Activation comes back to the frame only once the dialog has closed, so this waits for it.
    QTRY_VERIFY(frame.isActiveWindow());
    EXPECT_TRUE(frame.isActiveWindow());
}

TEST_F(DropAndCommandTest, CtrlBCancelledBuildsNothing) {
    // Escape cancels the folder chooser, so no workflow starts and no service is called.
    ModalAnswerer answerer({[](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }});
    QTest::keySequence(&frame, QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_TRUE(answerer.Done());
    EXPECT_TRUE(services.Calls().isEmpty());
    QTRY_VERIFY(frame.isActiveWindow());
    EXPECT_TRUE(frame.isActiveWindow());
}

TEST_F(DropAndCommandTest, CtrlOCancelledOpensNothing) {
    // Escape cancels the Open dialog, so nothing is opened and no service is called.
    ModalAnswerer answerer({[](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }});
    QTest::keySequence(&frame, QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_TRUE(answerer.Done());
    EXPECT_TRUE(services.Calls().isEmpty());
}

} // namespace
