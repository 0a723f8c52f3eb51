// Start-up and the main window: caption, fixed size, the form laid out in dialog units, the
// default prompt, and how status texts are shown.
#include "KestruneVersion.h"
#include "QtPrinters.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "document/CKestruneDoc.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kPromptAsShown =
    "Drag & drop a folder containing presets\n or a bank file for extracting its presets !";

QLabel& StatusLabel(const CKestruneView& view) {
    return *view.findChild<QLabel*>("status");
}

// Dialog units of the form's font, rounded as the form rounds them.
int Across(const QWidget& widget, int units) {
    return (units * widget.fontMetrics().averageCharWidth() + 2) / 4;
}
int Down(const QWidget& widget, int units) {
    return (units * widget.fontMetrics().height() + 4) / 8;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.StartUp());
        frame = app.MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    CKestruneApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(MainWindowTest, StartsWithCaptionDefaultPromptAndNames) {
    EXPECT_EQ(frame->windowTitle(), "Kestrune " KESTRUNE_VERSION);
    EXPECT_EQ(StatusLabel(frame->View()).text(), kPromptAsShown);
    EXPECT_EQ(QCoreApplication::organizationName(), "Kestrune");
    EXPECT_EQ(QCoreApplication::applicationName(), "Kestrune");
    EXPECT_EQ(g_pMainView, &frame->View());
    EXPECT_EQ(
        frame->windowIcon().availableSizes(),
        QList<QSize>({{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    EXPECT_TRUE(app.Document()->CurrentPath().isEmpty());
}

TEST_F(MainWindowTest, CannotBeResizedMinimisedOrMaximised) {
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_EQ(frame->size(), frame->minimumSize());
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));

    frame->resize(frame->width() + 200, frame->height() + 100);
    EXPECT_EQ(frame->size(), frame->minimumSize());
}

TEST_F(MainWindowTest, FormAndControlsAreSizedInDialogUnits) {
    const CKestruneView& view = frame->View();
    EXPECT_EQ(view.size(), QSize(Across(view, 328), Down(view, 56)));
    // The frame holds the form and its menu bar, nothing more.
    EXPECT_EQ(frame->height(), view.height() + frame->menuBar()->height());
    EXPECT_EQ(frame->width(), view.width());

    const QLabel& status = StatusLabel(view);
    EXPECT_EQ(status.geometry(), QRect(0, Down(view, 7), Across(view, 321), Down(view, 22)));
    EXPECT_TRUE(status.wordWrap());
    EXPECT_EQ(status.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Two lines of the prompt fit.
    EXPECT_GE(status.height(), 2 * status.fontMetrics().height());

    const auto* link = view.findChild<QLabel*>("donateLink");
    ASSERT_NE(link, nullptr);
    // Its place on the form, widened about its centre where this font needs more room.
    const QRect box(Across(view, 146), Down(view, 38), Across(view, 36), Down(view, 11));
    EXPECT_EQ(link->y(), box.y());
    EXPECT_EQ(link->height(), box.height());
    EXPECT_LE(std::abs(link->geometry().center().x() - box.center().x()), 1);
    EXPECT_GE(link->width(), std::max(box.width(), link->sizeHint().width()));
    EXPECT_TRUE(link->text().contains("Donate :)"));
}

TEST_F(MainWindowTest, StatusTextShowsAsTheWorkflowsMeanIt) {
    struct Row {
        const char* name;
        QString given;
        QString shown;
    };
    // clang-format off
    const Row rows[] = {
        {"doubled ampersand",  "Rock && Roll",       "Rock & Roll"},
        {"lone ampersand",     "Rock & Roll",        "Rock & Roll"},
        {"two doubled",        "a&&b&&c",            "a&b&c"},
        {"line break kept",    "one\ntwo",           "one\ntwo"},
        {"markup not parsed",  "<b>/tmp/x</b>",      "<b>/tmp/x</b>"},
    };
    // clang-format on
    CKestruneView& view = frame->View();
    for (const Row& row : rows) {
        view.SetStatusText(row.given);
        EXPECT_EQ(view.StatusText(), row.shown) << row.name;
    }
    EXPECT_EQ(StatusLabel(view).textFormat(), Qt::PlainText);
}

TEST_F(MainWindowTest, HelpMenuHoldsTheAboutCommand) {
    const QList<QAction*> menus = frame->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), "&Help");
    ASSERT_NE(menus[0]->menu(), nullptr);
    const QList<QAction*> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "&About Kestrune...");
}

} // namespace
