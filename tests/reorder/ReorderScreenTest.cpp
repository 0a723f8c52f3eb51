// The Reorder dialog on a laptop screen of 1366 x 768, the offscreen screen that
// screen-1366x768.json describes: it opens inside the available area, OK and Cancel included.
#include "reorder/CBankReorderDlg.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::vector<ReorderEntry> LongNamedEntries(int count) {
    std::vector<ReorderEntry> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(
            {QStringLiteral("/p/Preset %1 with a name as long as they come.syx").arg(i), {}, {}});
    }
    return entries;
}

TEST(ReorderScreenTest, OnALaptopScreenOkAndCancelLieInsideTheAvailableArea) {
    const QScreen& screen = *QGuiApplication::primaryScreen();
    ASSERT_EQ(screen.geometry().size(), QSize(1366, 768)) << "the suite's screen is not in use";
    // A large font asks for more room than the screen has.
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSize(20);
    struct Case {
        int count;
        QFont font;
    };
    for (const auto& [count, font] :
         {Case{10, normal}, Case{128, normal}, Case{200, normal}, Case{128, large}}) {
        QApplication::setFont(font);
        auto parent = std::make_unique<QWidget>();
        parent->setGeometry(0, 0, 1366, 768);
        parent->show();
        CBankReorderDlg dialog(LongNamedEntries(count), {}, parent.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QRect available = dialog.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(dialog.frameGeometry())) << count;
        for (const char* name : {"okButton", "cancelButton"}) {
            const QPushButton& button = *dialog.findChild<QPushButton*>(name);
            const QRect global(button.mapToGlobal(QPoint(0, 0)), button.size());
            EXPECT_TRUE(available.contains(global)) << name << " " << count;
            EXPECT_TRUE(button.isVisible()) << name;
        }
        // The list has the room for long columns, side by side for a bank at the usual font.
        const QListView& list = dialog.PresetList();
        const QRect row = list.visualRect(list.model()->index(0, 0));
        EXPECT_GE(list.viewport()->height(), 16 * row.height()) << count;
        const int columns = font == large || count <= 32 ? 1 : 2;
        EXPECT_GE(list.viewport()->width(), columns * row.width()) << count;
        if (font == large) {
            EXPECT_GT(16 * row.height(), 768 / 2) << "the font should be large";
        }
    }
    QApplication::setFont(normal);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTRUNE_SCREEN_CONFIG);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
