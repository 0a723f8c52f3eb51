// The About box and the donation links: what the box shows, every way it closes, and what a
// click on a donation link does.
#include "KestruneVersion.h"
#include "ModalAnswerer.h"
#include "QtPrinters.h"
#include "app/CAboutDlg.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/DonationLink.h"
#include "document/CKestruneDoc.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes the URLs the program asks the desktop to open, and what the cursor was meanwhile.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Registers this object with QDesktopServices as the handler for the scheme, so a URL of that
    // scheme that the program asks the desktop to open reaches Open instead of a browser; the
    // destructor unregisters it, so the catch lasts only as long as the catcher.
    explicit UrlCatcher(const QString& scheme) : m_scheme(scheme) {
        QDesktopServices::setUrlHandler(m_scheme, this, "Open");
    }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    QList<QUrl> urls;
    QList<Qt::CursorShape> cursors;

public slots:
    // Open must be a slot because setUrlHandler invokes it by name with the URL as its one
    // argument.
    void Open(const QUrl& url) {
        urls.append(url);
        // The override cursor is read while the open request is still under way, so the recorded
        // shape shows whether the program put up a wait cursor around it; with no override it
        // counts as the arrow.
        const QCursor* cursor = QApplication::overrideCursor();
        cursors.append(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    }

private:
    QString m_scheme;
};

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs the main window started and shown, since the About box is expected to
        // take it as its parent.
        ASSERT_TRUE(app.StartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    }

    // Goes through the action named actionAbout, as the menu does; the checks after this call
    // expect the box already answered and closed.
    void OpenAbout() { app.MainFrame()->findChild<QAction*>("actionAbout")->trigger(); }

    CKestruneApp app;
};

TEST_F(AboutBoxTest, ShowsNameVersionIconAndLinkModallyOverTheMainWindow) {
    // The step runs once the box shows; answerer.Done() afterwards holds only if a dialog came and
    // the step ran.
    ModalAnswerer answerer({[&](QWidget& dialog) {
        auto* about = ExpectDialog<CAboutDlg>(dialog);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "About Kestrune");
        EXPECT_EQ(about->parentWidget(), app.MainFrame());
        EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(about->findChild<QLabel*>("version")->text(),
                  "Kestrune, Version " KESTRUNE_VERSION KESTRUNE_VERSION_SUFFIX);
        EXPECT_FALSE(about->findChild<QLabel*>("purpose")->text().isEmpty());
        EXPECT_TRUE(about->findChild<QLabel*>("donateLink")->text().contains("Donations here :)"));
        EXPECT_FALSE(about->findChild<QLabel*>("icon")->pixmap().isNull());
        // Equal minimum and maximum sizes mean the box cannot be resized.
        EXPECT_EQ(about->minimumSize(), about->maximumSize());
        auto* ok = about->findChild<QPushButton*>("okButton");
        EXPECT_TRUE(ok->isDefault());
        ok->click();
    }});
    OpenAbout();
    EXPECT_TRUE(answerer.Done());
}

TEST_F(AboutBoxTest, EnterEscapeAndTheCloseBoxCloseItAndLeaveTheDocumentAlone) {
    struct Way {
        const char* name;
        std::function<void(QWidget&)> close;
    };
    // clang-format off
    const Way ways[] = {
        {"Enter",     [](QWidget& d) { QTest::keyClick(&d, Qt::Key_Return); }},
        {"Escape",    [](QWidget& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](QWidget& d) { d.close(); }},
    };
    // clang-format on
    CKestruneView& view = app.MainFrame()->View();
    // Each way is tried on the same app, so the status text and path are set afresh each round,
    // and a way that changed them is caught by its own name.
    for (const Way& way : ways) {
        view.SetStatusText("The folder and its subfolders contain 3 presets");
        app.Document()->SetCurrentPath("/music/presets");
        bool closed = false;
        ModalAnswerer answerer({[&](QWidget& dialog) {
            way.close(dialog);
            // Visibility is read right after the way acted, while the step still holds the dialog.
            closed = !dialog.isVisible();
        }});
        OpenAbout();
        EXPECT_TRUE(closed) << way.name;
        EXPECT_EQ(view.StatusText(), "The folder and its subfolders contain 3 presets") << way.name;
        EXPECT_EQ(app.Document()->CurrentPath(), "/music/presets") << way.name;
    }
}

TEST_F(AboutBoxTest, DonationLinkOpensThePageUnderAWaitCursorAndLeavesTheBoxOpen) {
    // Catches the donation address's scheme, so activating the link records the URL instead of
    // opening a page.
    UrlCatcher catcher(DonationLink::Address().scheme());
    ModalAnswerer answerer({[&](QWidget& dialog) {
        auto* link = dialog.findChild<DonationLink*>("donateLink");
        ASSERT_NE(link, nullptr);
        EXPECT_FALSE(link->IsVisited());
        const QString unvisited = link->text();
        link->Activate();
        EXPECT_TRUE(link->IsVisited());
        // The link's text changes once it is visited.
        EXPECT_NE(link->text(), unvisited);
        EXPECT_TRUE(dialog.isVisible());
        dialog.close();
    }});
    OpenAbout();
    EXPECT_TRUE(answerer.Done());
    EXPECT_EQ(catcher.urls, QList<QUrl>{DonationLink::Address()});
    // Exactly one open, made under the wait cursor; the check after it shows the cursor was taken
    // down again.
    EXPECT_EQ(catcher.cursors, QList<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AboutBoxTest, MainFormLinkOpensTheSamePageFromABuildSetting) {
    UrlCatcher catcher(DonationLink::Address().scheme());
    auto* link = app.MainFrame()->View().findChild<DonationLink*>("donateLink");
    ASSERT_NE(link, nullptr);
    // A click on the link's text, as the user makes it.
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    // The main window's link opens the address given by the build setting
    // KESTRUNE_DONATION_URL_FOR_TESTS.
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(KESTRUNE_DONATION_URL_FOR_TESTS)});
    EXPECT_TRUE(link->IsVisited());
}

} // namespace

#include "AboutBoxTest.moc"
