// The Qt services the workflows call, and the desk of the offers after a save, with their real
// dialogs answered by the tests: what each dialog offers, and what each answer gives back.
#include "ModalAnswerer.h"
#include "QtPrinters.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/QtSavedBankDesk.h"
#include "app/QtUiServices.h"
#include "reorder/CBankReorderDlg.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

using fixtures::ToQString;

// Registers itself as the handler of "file" URLs, so a file URL that QDesktopServices opens
// reaches Open instead of a desktop program. The destructor removes the handler so it cannot
// outlive the object. Q_OBJECT and the moc include at the end are needed because the handler is
// called by its slot name.
class FileUrlCatcher : public QObject {
    Q_OBJECT
public:
    FileUrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~FileUrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

// Each test starts the app and waits for its main frame, so the dialogs the services open have a
// shown window to be parented to. Each test also gets its own temporary folder.
class QtServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.StartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    }

    CKestruneApp app;
    // A separate QtUiServices from the app's own. The tests still expect the dialogs it opens to
    // have the main frame as parent.
    QtUiServices services;
    fixtures::TempDir temp;
};

TEST_F(QtServicesTest, SetStatusTextShowsOnTheMainForm) {
    services.SetStatusText("Parsing folder and subfolders\nPlease wait...");
    EXPECT_EQ(app.MainFrame()->View().StatusText(),
              "Parsing folder and subfolders\nPlease wait...");
}

TEST_F(QtServicesTest, EachQuestionIsAYesNoBoxOwnedByTheMainWindow) {
    struct QuestionCase {
        const char* name;
        std::function<bool()> ask;
        QString text;
    };
    // Each case calls one question and turns its enum answer into a bool, true for the Yes
    // outcome. The first two ask through the app's desk, the last two through the services.
    const QuestionCase cases[] = {
        {"OpenSavedBank",
         [&] {
             // The angle brackets in the path, together with the PlainText check below, show that
             // the path is not read as markup.
             return app.Desk().OfferToOpenSavedBank("/tmp/<bank>.syx", "Kate") ==
                    OpenWithProgram::Open;
         },
         "/tmp/<bank>.syx successfully written.\nWould you like to open the bank with Kate ?"},
        {"SendSavedBank",
         [&] {
             return app.Desk().OfferToSendSavedBank("/tmp/<bank>.syx", "XL+", u'E') ==
                    SendToUnit::Send;
         },
         "/tmp/<bank>.syx successfully written.\nSend it to the XL+ (bank E) now?"},
        {"BuildEmptyBank", [&] { return services.AskBuildEmptyBank() == EmptyBank::Build; },
         "The folder holds no presets. Build a bank of 128 empty presets?"},
        {"KeepFirst128", [&] { return services.AskKeepFirst128(200) == KeepFirst128::Keep; },
         "The folder and its subfolders contain 200 presets\nWould you like to create the bank "
         "with the first 128 presets only ?"},
    };
    for (const QuestionCase& row : cases) {
        // Each question is asked twice, answered Yes and then No, with a new one-step answerer
        // each time.
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(row.name);
            // The step captures `row` and `yes` by reference. This holds because `ask` blocks in
            // the box and returns within this iteration.
            ModalAnswerer answerer({[&](QWidget& dialog) {
                auto* box = ExpectDialog<QMessageBox>(dialog);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->windowTitle(), "Kestrune");
                EXPECT_EQ(box->icon(), QMessageBox::Question);
                EXPECT_EQ(box->text(), row.text);
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
                EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
                EXPECT_EQ(box->parentWidget(), app.MainFrame());
                PressButton(dialog, yes ? QMessageBox::Yes : QMessageBox::No);
            }});
            // `ask` blocks in the modal box until the step presses a button, and then returns the
            // outcome.
            EXPECT_EQ(row.ask(), yes);
            // The one step has been used, so the box did open.
            EXPECT_TRUE(answerer.Done());
        }
    }
}

TEST_F(QtServicesTest, TellIsAWarningWithOk) {
    ModalAnswerer answerer({[&](QWidget& dialog) {
        auto* box = ExpectDialog<QMessageBox>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Kestrune");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->text(), "Could not open file /x/y.syx");
        PressButton(dialog, QMessageBox::Ok);
    }});
    // Tell blocks until OK is pressed.
    services.Tell("Could not open file /x/y.syx");
    EXPECT_TRUE(answerer.Done());
}

TEST_F(QtServicesTest, WhatTheScanLeftOutIsOneWarningListingTheFirstFive) {
    std::vector<SkippedEntry> skipped;
    // Seven entries, numbered 0 to 6. The warning lists the first five and sums up the rest as
    // "... and 2 more" (7 − 5).
    for (int i = 0; i < 7; ++i)
        skipped.push_back(
            {QStringLiteral("/in/%1.syx").arg(i), QStringLiteral("Permission denied")});
    ModalAnswerer answerer({[&](QWidget& dialog) {
        auto* box = ExpectDialog<QMessageBox>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), "These entries could not be read and are left out:\n"
                               "/in/0.syx: Permission denied\n/in/1.syx: Permission denied\n"
                               "/in/2.syx: Permission denied\n/in/3.syx: Permission denied\n"
                               "/in/4.syx: Permission denied\n... and 2 more");
        PressButton(dialog, QMessageBox::Ok);
    }});
    services.TellSkippedEntries(skipped);
    EXPECT_TRUE(answerer.Done());
}

TEST_F(QtServicesTest, SaveDialogProposesBankSyxInTheFolderAndAddsTheSuffix) {
    // Only the starting folder is set; the other fields keep their defaults.
    const SaveFileRequest request{.initialFolder = ToQString(temp.Path())};
    ModalAnswerer answerer({[&](QWidget& dialog) {
        auto* save = ExpectDialog<QFileDialog>(dialog);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(save->nameFilters(), QStringList{"Sysex Files (*.syx)"});
        EXPECT_EQ(save->defaultSuffix(), "syx");
        // With overwrite confirmation on, the dialog itself asks before an existing file is
        // chosen, as the next test relies on.
        EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(save->directory().absolutePath(), ToQString(temp.Path()));
        EXPECT_EQ(save->parentWidget(), app.MainFrame());
        EXPECT_EQ(save->findChild<QLineEdit*>("fileNameEdit")->text(), "bank.syx");
        // The name is typed without a suffix. The default suffix turns it into "my bank.syx" in
        // the starting folder.
        TypeFileName(dialog, "my bank");
    }});
    const std::optional<SaveFileChoice> chosen = services.ChooseSaveFile(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, ToQString(temp.Path() / "my bank.syx"));
    EXPECT_FALSE(chosen->replaceConfirmed); // a new name: nothing may be replaced
    EXPECT_TRUE(answerer.Done());
}

TEST_F(QtServicesTest, SaveDialogAsksBeforeReplacingAFile) {
    fixtures::WriteFile(temp.Path() / "old.syx", {1, 2, 3});
    const SaveFileRequest request{.initialFolder = ToQString(temp.Path())};
    bool asked = false;
    // Three steps for one call. Typing an existing name opens the replace question, and No to that
    // returns to the file dialog. The third step then escapes the file dialog.
    ModalAnswerer answerer({
        [](QWidget& dialog) { TypeFileName(dialog, "old.syx"); },
        [&](QWidget& dialog) {
            asked = qobject_cast<QMessageBox*>(&dialog) != nullptr;
            PressButton(dialog, QMessageBox::No);
        },
        [](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
    });
    // Cancelled after the refusal, so no choice is returned.
    EXPECT_FALSE(services.ChooseSaveFile(request));
    EXPECT_TRUE(answerer.Done());
    EXPECT_TRUE(asked);
    // The refused replacement leaves the old bytes in place.
    EXPECT_EQ(fixtures::ReadFile(temp.Path() / "old.syx"), (fixtures::Bytes{1, 2, 3}));
}

TEST_F(QtServicesTest, FolderBrowserHasTheTitleAndTakesATypedPath) {
    const fs::path target = temp.Path() / "extract here";
    fs::create_directories(target);
    ModalAnswerer answerer({[&](QWidget& dialog) {
        auto* browser = ExpectDialog<QFileDialog>(dialog);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), "Choose the folder you want the presets extracted to");
        EXPECT_EQ(browser->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(browser->parentWidget(), app.MainFrame());
        // In Directory mode, typing the folder's full path and pressing Return chooses that
        // folder.
        TypeFileName(dialog, ToQString(target));
    }});
    EXPECT_EQ(services.BrowseForFolder("Choose the folder you want the presets extracted to"),
              ToQString(target));
    EXPECT_TRUE(answerer.Done());
}

TEST_F(QtServicesTest, CancelledDialogsGiveNothing) {
    // One step for each of the two calls below, in order: Escape in the save dialog, then close()
    // on the folder browser. Both ways give nothing back.
    ModalAnswerer answerer({
        [](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](QWidget& dialog) { dialog.close(); },
    });
    EXPECT_FALSE(services.ChooseSaveFile({.initialFolder = ToQString(temp.Path())}));
    EXPECT_EQ(services.BrowseForFolder("title"), std::nullopt);
    EXPECT_TRUE(answerer.Done());
    // No override cursor is left set after the cancelled dialogs.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtServicesTest, OpenWithAssociatedProgramHandsTheDesktopAFileUrl) {
    FileUrlCatcher catcher;
    // Characters a shell would act on stay part of the one path.
    const QString path = ToQString(temp.Path() / "a bank; rm -rf $HOME & echo.syx");
    // Exactly one URL reaches the handler, and its local file is the whole path unchanged, spaces
    // and ';', '$' and '&' included.
    app.Desk().OpenWithAssociatedProgram(path);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), path);
}

TEST_F(QtServicesTest, ReorderDialogRunsOnTheListAndRewritesItOnOk) {
    ReorderRequest request;
    // The list starts in the order b, a, c.
    for (const char* path : {"/p/b.syx", "/p/a.syx", "/p/c.syx"})
        request.presets.push_back({path, "Stored", 3});
    ModalAnswerer answerer({
        [&](QWidget& dialog) {
            auto* reorder = ExpectDialog<CBankReorderDlg>(dialog);
            ASSERT_NE(reorder, nullptr);
            EXPECT_EQ(reorder->parentWidget(), app.MainFrame());
            // The user moves the last item to the top, as a drag would.
            reorder->PresetList().model()->moveRow({}, 2, {}, 0);
            // Return accepts the dialog, so its order and settings are read back.
            QTest::keyClick(&dialog, Qt::Key_Return);
        },
        [](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
    });
    const std::optional<ReorderAnswer> answer = services.RunReorderDialog(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->order, QStringList({"/p/c.syx", "/p/b.syx", "/p/a.syx"}));
    // Bank 0 and fill free slots on are the values the dialog gives when they are left untouched.
    EXPECT_EQ(answer->bankIndex, 0);
    EXPECT_TRUE(answer->fillFreeSlots);
    EXPECT_FALSE(services.RunReorderDialog(request));
    EXPECT_TRUE(answerer.Done());
}

TEST_F(QtServicesTest, LongWorkShowsAProgressDialogWhoseCancelIsHeard) {
    bool timerFired = false;
    // Fires after 50 ms only if events are processed. The check after the loop shows that
    // ReportProgress keeps the window's events running during the work.
    QTimer::singleShot(50, [&] { timerFired = true; });
    QElapsedTimer clock;
    clock.start();
    // Work of many small units, each checked for a cancel, as the scan does.
    while (clock.elapsed() < QtUiServices::kShowProgressAfterMs / 2) {
        services.ReportProgress({3, 10, "/p/slow.syx"});
        EXPECT_FALSE(services.CancelRequested());
        QThread::msleep(10);
    }
    EXPECT_EQ(services.ProgressDialog(), nullptr) << "short work shows no dialog";
    EXPECT_TRUE(timerFired) << "the window's events ran during the work";
    // Keeps reporting until the dialog appears. The 5 s cap ends the wait instead of hanging.
    while (services.ProgressDialog() == nullptr && clock.elapsed() < 5000) {
        services.ReportProgress({4, 10, "/p/slower.syx"});
        QThread::msleep(10);
    }
    QProgressDialog* dialog = services.ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), app.MainFrame());
    // The dialog shows the last report: maximum 10, value 4, and the path as its label.
    EXPECT_EQ(dialog->maximum(), 10);
    EXPECT_EQ(dialog->value(), 4);
    EXPECT_EQ(dialog->labelText(), "/p/slower.syx");
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    bool cancelled = false;
    // The click is polled for until it is heard, up to 10 s on the clock.
    while (!cancelled && clock.elapsed() < 10000) {
        cancelled = services.CancelRequested();
        QThread::msleep(10);
    }
    EXPECT_TRUE(cancelled);
    // The next step of the workflow ends the work: the dialog goes, the cancel is forgotten.
    services.SetStatusText("done");
    EXPECT_EQ(services.ProgressDialog(), nullptr);
    EXPECT_FALSE(services.CancelRequested());
}

TEST_F(QtServicesTest, DialogsShowTheArrowWhileADropWaitsUnderTheWaitCursor) {
    // The wait cursor stands in for a drop that is still being worked on.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    Qt::CursorShape duringDialog = Qt::WaitCursor;
    ModalAnswerer answerer({[&](QWidget& dialog) {
        // Recorded while the box is open: it must be the arrow, not the wait cursor.
        duringDialog = QApplication::overrideCursor()->shape();
        PressButton(dialog, QMessageBox::Ok);
    }});
    services.Tell("warning");
    EXPECT_EQ(duringDialog, Qt::ArrowCursor);
    // Once the box has closed, the wait cursor is back.
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Removes the cursor this test set, so later tests start with no override cursor.
    QApplication::restoreOverrideCursor();
}

} // namespace

#include "QtServicesTest.moc"
