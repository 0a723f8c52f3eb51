// The Reorder dialog's list and its result: what is shown for a preset path list, and what OK,
// Cancel, Escape and the close box leave in it.
#include "reorder/CBankReorderDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList NumberedPaths(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths.append(QStringLiteral("/presets/sub %1/Preset %1.syx").arg(i));
    }
    return paths;
}

QStringList ItemTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts.append(list.item(i)->text());
    }
    return texts;
}

QStringList ItemPaths(const QListWidget& list) {
    QStringList paths;
    for (int i = 0; i < list.count(); ++i) {
        paths.append(list.item(i)->data(CBankReorderDlg::kPathRole).toString());
    }
    return paths;
}

// Runs the dialog modally and lets `answer` close it from inside the modal loop.
int RunAndAnswer(CBankReorderDlg& dialog, const std::function<void(CBankReorderDlg&)>& answer) {
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        answer(dialog);
    });
    return dialog.exec();
}

TEST(ReorderDialogTest, ItemTextIsTheFileNameWithoutItsLastFourCharacters) {
    struct Row {
        const char* name;
        QString path;
        QString text;
    };
    // clang-format off
    const Row rows[] = {
        {"in a folder",           "/music/presets/Big Lead.syx", "Big Lead"},
        {"bare file name",        "Big Lead.syx",                "Big Lead"},
        {"upper-case extension",  "/p/CLEAN.SYX",                "CLEAN"},
        {"only the extension",    "/p/.syx",                     ""},
        {"four characters",       "/p/abcd",                     ""},
        {"five characters",       "/p/abcde",                    "a"},
        {"backslash is no folder", "/p/a\\b.syx",                "a\\b"},
        {"dots in the folder",    "/p.d/x.y/Amp.syx",            "Amp"},
        // UTF-16 units: a character outside the BMP counts twice.
        {"surrogate pair",        "/p/\U0001F3B8.syx",           "\U0001F3B8"},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(CBankReorderDlg::ItemText(row.path), row.text) << row.name;
    }
}

TEST(ReorderDialogTest, ListsTheEntriesInOrderWithTheirPaths) {
    QStringList paths{"/a/Zeta.syx", "/b/Alpha.syx", "/c/.syx", "Bare.syx", "/d/Alpha.syx"};
    CBankReorderDlg dialog(&paths);
    const QListWidget& list = dialog.PresetList();
    // Nothing sorted; same names in different folders stay two items.
    EXPECT_EQ(ItemTexts(list), QStringList({"Zeta", "Alpha", "", "Bare", "Alpha"}));
    EXPECT_EQ(ItemPaths(list), paths);
    EXPECT_EQ(dialog.DropTarget(), -1);
}

TEST(ReorderDialogTest, ListIsAColumnListWithMultipleSelectionAndNoEditing) {
    QStringList paths = NumberedPaths(3);
    CBankReorderDlg dialog(&paths);
    const QListWidget& list = dialog.PresetList();
    EXPECT_EQ(dialog.windowTitle(), "Reorder your presets");
    EXPECT_EQ(list.viewMode(), QListView::ListMode);
    EXPECT_EQ(list.flow(), QListView::TopToBottom);
    EXPECT_TRUE(list.isWrapping());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_EQ(list.dragDropMode(), QAbstractItemView::NoDragDrop);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.findChild<QPushButton*>("okButton")->isDefault());
}

TEST(ReorderDialogTest, IsSizedInDialogUnits) {
    QStringList paths;
    CBankReorderDlg dialog(&paths);
    const QFontMetrics metrics = dialog.fontMetrics();
    const auto across = [&](int units) { return (units * metrics.averageCharWidth() + 2) / 4; };
    const auto down = [&](int units) { return (units * metrics.height() + 4) / 8; };
    EXPECT_EQ(dialog.size(), QSize(across(412), down(436)));
    EXPECT_EQ(dialog.PresetList().geometry(), QRect(across(7), down(7), across(398), down(404)));
    EXPECT_EQ(dialog.findChild<QPushButton*>("okButton")->geometry(),
              QRect(across(304), down(415), across(50), down(14)));
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancelButton")->geometry(),
              QRect(across(355), down(415), across(50), down(14)));
}

TEST(ReorderDialogTest, ShowsTheFirst128AndOkKeepsExactlyThoseInItemOrder) {
    const QStringList original = NumberedPaths(130);
    QStringList paths = original;
    CBankReorderDlg dialog(&paths);
    ASSERT_EQ(dialog.PresetList().count(), 128);
    EXPECT_EQ(ItemPaths(dialog.PresetList()), original.mid(0, 128));

    const int result = RunAndAnswer(dialog, [](CBankReorderDlg& shown) {
        // Item order as a drag leaves it: the last shown item first, the first one last.
        QListWidget& list = shown.PresetList();
        list.insertItem(0, list.takeItem(127));
        list.addItem(list.takeItem(1));
        shown.findChild<QPushButton*>("okButton")->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    QStringList expected = original.mid(1, 126);
    expected.prepend(original[127]);
    expected.append(original[0]);
    EXPECT_EQ(paths, expected);
}

TEST(ReorderDialogTest, OkWithoutChangesKeepsTheOrderAndAnEmptyListStaysEmpty) {
    for (const int count : {0, 1, 128}) {
        const QStringList original = NumberedPaths(count);
        QStringList paths = original;
        CBankReorderDlg dialog(&paths);
        const int result = RunAndAnswer(
            dialog, [](CBankReorderDlg& shown) { QTest::keyClick(&shown, Qt::Key_Return); });
        EXPECT_EQ(result, QDialog::Accepted) << count;
        EXPECT_EQ(paths, original) << count;
    }
}

TEST(ReorderDialogTest, CancelEscapeAndTheCloseBoxLeaveAll130) {
    struct Way {
        const char* name;
        std::function<void(CBankReorderDlg&)> close;
    };
    // clang-format off
    const Way ways[] = {
        {"Cancel",    [](CBankReorderDlg& d) { d.findChild<QPushButton*>("cancelButton")->click(); }},
        {"Escape",    [](CBankReorderDlg& d) { QTest::keyClick(&d.PresetList(), Qt::Key_Escape); }},
        {"close box", [](CBankReorderDlg& d) { d.close(); }},
    };
    // clang-format on
    const QStringList original = NumberedPaths(130);
    for (const Way& way : ways) {
        QStringList paths = original;
        CBankReorderDlg dialog(&paths);
        const int result = RunAndAnswer(dialog, [&](CBankReorderDlg& shown) {
            QListWidget& list = shown.PresetList();
            list.insertItem(0, list.takeItem(5));
            way.close(shown);
        });
        EXPECT_EQ(result, QDialog::Rejected) << way.name;
        EXPECT_EQ(paths, original) << way.name;
    }
}

} // namespace
