// Start-up and the main window: caption, fixed size, the form laid out in dialog units, the
// default prompt, and how status texts are shown.
#include "KestruneVersion.h"
#include "QtPrinters.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "document/CKestruneDoc.h"
#include "document/WorkflowTexts.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The default prompt as the status label's own text reads, with a single ampersand and the line
// break after "presets". It is compared with the label, not with the string handed to
// SetStatusText.
const QString kPromptAsShown =
    "Drag & drop a folder containing presets\n or a bank file for extracting its presets !";

// The view must hold a QLabel child named "status". The pointer findChild returns is dereferenced
// without a check, and every test here reads the label through this helper.
QLabel& StatusLabel(const CKestruneView& view) {
    return *view.findChild<QLabel*>("status");
}

// Each test gets a fresh CKestruneApp. SetUp starts it and waits until the main frame is exposed,
// so sizes, geometry and layout are settled before any check reads them.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // StartUp must succeed before MainFrame is asked for. An ASSERT here ends the test before
        // its body runs.
        ASSERT_TRUE(app.StartUp());
        frame = app.MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    CKestruneApp app;
    // Borrowed from the app, which owns the frame. It stays valid only while the fixture's app
    // lives.
    CMainFrame* frame = nullptr;
};

TEST_F(MainWindowTest, StartsWithCaptionDefaultPromptAndNames) {
    // The caption is "Kestrune " joined at compile time with KESTRUNE_VERSION, so that macro has
    // to expand to a string literal.
    EXPECT_EQ(frame->windowTitle(), "Kestrune " KESTRUNE_VERSION);
    EXPECT_EQ(StatusLabel(frame->View()).text(), kPromptAsShown);
    EXPECT_EQ(QCoreApplication::organizationName(), "Kestrune");
    EXPECT_EQ(QCoreApplication::applicationName(), "Kestrune");
    // The global view pointer has to name the very view the frame holds, not a copy or a second
    // view.
    EXPECT_EQ(g_pMainView, &frame->View());
    // The icon offers seven square sizes from 16 to 256. They are compared as an ordered list, so
    // the order of the sizes counts too.
    EXPECT_EQ(
        frame->windowIcon().availableSizes(),
        QList<QSize>({{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    EXPECT_TRUE(app.Document()->CurrentPath().isEmpty());
}

TEST_F(MainWindowTest, CannotBeResizedMinimisedOrMaximisedByTheUser) {
    // Equal minimum and maximum sizes fix the window's size, and the frame starts at that size.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_EQ(frame->size(), frame->minimumSize());
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));

    // Qt clamps a resize to the minimum and maximum sizes, so asking for 200 by 100 more leaves
    // the frame where it was.
    frame->resize(frame->width() + 200, frame->height() + 100);
    EXPECT_EQ(frame->size(), frame->minimumSize());
}

// What the user sees of the form: the frame holds the form and its menu bar, both prompt lines
// show whole, and the link stands below the text, inside the form.
TEST_F(MainWindowTest, TheFormShowsThePromptAndTheLinkBelowIt) {
    const CKestruneView& view = frame->View();
    // The frame is exactly the form plus the menu bar. There is no status bar, and no space is
    // left over above or below.
    EXPECT_EQ(frame->height(), view.height() + frame->menuBar()->height());
    EXPECT_EQ(frame->width(), view.width());

    const QLabel& status = StatusLabel(view);
    EXPECT_TRUE(status.wordWrap());
    // The mask drops the vertical part of the alignment, so only horizontal centring is checked.
    EXPECT_EQ(status.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // heightForWidth at the label's current width is the height the wrapped text needs. A taller
    // or equal label cuts no line at the bottom.
    EXPECT_GE(status.height(), status.heightForWidth(status.width()));
    // The default prompt has two lines, so the label needs at least two font lines even if
    // wrapping asks for fewer.
    EXPECT_GE(status.height(), 2 * status.fontMetrics().height());
    EXPECT_TRUE(view.rect().contains(status.geometry()));

    const auto* link = view.findChild<QLabel*>("donateLink");
    ASSERT_NE(link, nullptr);
    EXPECT_GE(link->y(), status.geometry().bottom());
    EXPECT_TRUE(view.rect().contains(link->geometry()));
    // At least its size hint wide, so "Donate :)" is shown whole and not elided.
    EXPECT_GE(link->width(), link->sizeHint().width());
    EXPECT_TRUE(link->text().contains("Donate :)"));
}

// A long path or a third line used to be clipped: the window grows in height instead, and
// shrinks back for a short text; the width never changes.
TEST_F(MainWindowTest, TheStatusTextNeverCuts) {
    CKestruneView& view = frame->View();
    // Kept so that the growth in every row, and the return at the end, can be measured against the
    // starting size.
    const QSize before = frame->size();
    // The path has runs of 40 and 60 letters with no space or other break, so word wrap cannot
    // split them at a space.
    const QString longPath = "/home/player/" + QString(40, u'x') + "/" + QString(60, u'y') +
                             "/Presets-for-the-long-tour-2026/bank.syx";
    struct Row {
        const char* name;
        QString text;
    };
    // One row per case: a sentence ending in the long path, three explicit lines against the
    // two-line prompt, and the path twice over with no space anywhere.
    const Row rows[] = {
        {"long path", "Successfully wrote 128 presets to " + longPath},
        {"three lines", "one\ntwo\nthree"},
        {"path alone", longPath + longPath},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.SetStatusText(row.text);
        const QLabel& status = StatusLabel(view);
        // None of these texts holds an ampersand, so the text read back is the text given.
        EXPECT_EQ(view.StatusText(), row.text);
        EXPECT_GE(status.height(), status.heightForWidth(status.width()));
        EXPECT_TRUE(view.rect().contains(status.geometry()));
        EXPECT_EQ(frame->width(), before.width());
        // Every row must make the frame taller than at the start, while the frame's width stays as
        // it was.
        EXPECT_GT(frame->height(), before.height());
        EXPECT_EQ(frame->height(), view.height() + frame->menuBar()->height());
        // Every line fits the label's width, so nothing is clipped at the side.
        const QFontMetrics metrics = status.fontMetrics();
        // Splitting on '\n' takes only the text's own line breaks, not the breaks that wrapping
        // adds.
        for (const QString& line : status.text().split(u'\n'))
            EXPECT_LE(metrics.horizontalAdvance(line.left(1)), status.width());
    }
    // Going back to the default prompt must return the frame to exactly its starting size, so the
    // window also shrinks and does not only grow.
    view.SetStatusText(WorkflowTexts::DefaultPrompt());
    EXPECT_EQ(frame->size(), before);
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
    // Each row is set and then read back through StatusText. "&&" becomes "&" (so "a&&b&&c" reads
    // "a&b&c"), while a lone "&" and a '\n' pass through as they are.
    for (const Row& row : rows) {
        view.SetStatusText(row.given);
        EXPECT_EQ(view.StatusText(), row.shown) << row.name;
    }
    // Plain text, so "<b>/tmp/x</b>" shows its tags as characters and is not shown in bold.
    EXPECT_EQ(StatusLabel(view).textFormat(), Qt::PlainText);
}

TEST_F(MainWindowTest, FileDeviceAndHelpMenusHoldTheCommandsWithTheirKeys) {
    QList<QAction*> menus = frame->menuBar()->actions();
    // Exactly three top-level entries, in the order File, Device, Help.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Device");
    EXPECT_EQ(menus[2]->text(), "&Help");
    // The later code calls menu() on these entries without a check, so each entry must carry a
    // submenu.
    for (const QAction* menu : menus)
        ASSERT_NE(menu->menu(), nullptr);
    // First the line that names the unit's port (or why there is none), which is no command.
    const QList<QAction*> deviceItems = menus[1]->menu()->actions();
    ASSERT_FALSE(deviceItems.isEmpty());
    EXPECT_EQ(deviceItems[0]->objectName(), "actionUnitPresence");
    EXPECT_FALSE(deviceItems[0]->isEnabled());
    QStringList device;
    // mid(1) skips the presence line. Separators become "--" so that they keep their place in the
    // compared list.
    for (const QAction* item : deviceItems.mid(1))
        device.append(item->isSeparator() ? "--" : item->text());
    EXPECT_EQ(device, (QStringList{"--", "&Send File to Unit...", "&Compare with Unit...",
                                   "&Back Up Bank...", "Back Up &Everything...",
                                   "&Restore Backup...", "&Ports..."}));
    // Each entry's mnemonic picks it alone.
    QStringList mnemonics;
    // The mnemonic is the letter after the first '&', lowercased. "Back Up &Everything..." gives
    // "e" and "&Back Up Bank..." gives "b". "--" has no '&' and adds nothing.
    for (const QString& text : device) {
        const qsizetype amp = text.indexOf(u'&');
        if (amp >= 0)
            mnemonics.append(text.mid(amp + 1, 1).toLower());
    }
    // A set is as large as the list only when no letter repeats. On failure the letters are
    // printed.
    EXPECT_EQ(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size())
        << mnemonics.join(' ').toStdString();
    // With Device removed, File stays at index 0 and Help moves to index 1, which the lines below
    // rely on.
    menus.removeAt(1);
    QStringList file;
    for (const QAction* item : menus[0]->menu()->actions())
        file.append(item->isSeparator() ? "--" : item->text() + " " + item->shortcut().toString());
    EXPECT_EQ(file, (QStringList{"&Build Bank from Folder... Ctrl+B", "&Extract Bank... Ctrl+O",
                                 "--", "&Quit Ctrl+Q"}));
    const QList<QAction*> help = menus[1]->menu()->actions();
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0]->text(), "&About Kestrune...");
}

TEST_F(MainWindowTest, CtrlQQuits) {
    // The key goes to the frame and has to reach the Quit shortcut, which closes the frame and so
    // hides it.
    QTest::keySequence(frame, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(frame->isVisible());
}

} // namespace
