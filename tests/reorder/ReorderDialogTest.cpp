// The Reorder dialog's list, its controls and its result: what is shown for a list of presets,
// what the line above the list says, what the bank choice and the fill box give, and what OK,
// Cancel, Escape and the close box leave.
#include "reorder/CBankReorderDlg.h"
#include "reorder/ReorderItemDelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The folder and the file share the number, so every path is distinct and each row reads "Preset
// N" once ".syx" is cut.
QStringList NumberedPaths(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Both %1 markers are filled with the same i.
        paths.append(QStringLiteral("/presets/sub %1/Preset %1.syx").arg(i));
    }
    return paths;
}

// Only the path is set; the stored name and the model stay empty, so such rows' tooltips hold just
// the file line.
std::vector<ReorderEntry> EntriesOf(const QStringList& paths) {
    std::vector<ReorderEntry> entries;
    for (const QString& path : paths) {
        entries.push_back({path, {}, {}});
    }
    return entries;
}

// Row `row` of the list's model.
QModelIndex Row(const QListView& list, int row) {
    return list.model()->index(row, 0);
}

int RowCount(const QListView& list) {
    return list.model()->rowCount();
}

// Reads the display role, which is the row's shown name, not its path.
QStringList ItemTexts(const QListView& list) {
    QStringList texts;
    for (int i = 0; i < RowCount(list); ++i) {
        texts.append(Row(list, i).data().toString());
    }
    return texts;
}

QStringList ItemPaths(const QListView& list) {
    QStringList paths;
    for (int i = 0; i < RowCount(list); ++i) {
        // kPathRole is the role under which each row keeps its full path, in step with the row as
        // it moves.
        paths.append(Row(list, i).data(CBankReorderDlg::kPathRole).toString());
    }
    return paths;
}

// These helpers find widgets by object name, so the dialog's widgets must keep the names used
// throughout these tests.
QString Summary(const CBankReorderDlg& dialog) {
    return dialog.findChild<QLabel*>("summaryLabel")->text();
}
QCheckBox& FillBox(const CBankReorderDlg& dialog) {
    return *dialog.findChild<QCheckBox*>("fillBox");
}
QComboBox& BankBox(const CBankReorderDlg& dialog) {
    return *dialog.findChild<QComboBox*>("bankBox");
}
QPushButton& Button(const CBankReorderDlg& dialog, const char* name) {
    return *dialog.findChild<QPushButton*>(name);
}

// Runs the dialog modally and lets `answer` close it from inside the modal loop.
int RunAndAnswer(CBankReorderDlg& dialog, const std::function<void(CBankReorderDlg&)>& answer) {
    // A zero timeout fires only once exec has started its event loop, so `answer` runs with the
    // dialog shown and modal. It must end the dialog, or exec does not return.
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        answer(dialog);
    });
    return dialog.exec();
}

// The pixels of `part` (viewport coordinates) as the list draws them.
QImage Pixels(const QListView& list, const QRect& part) {
    // grab renders the viewport into a pixmap, so the test reads what the list paints rather than
    // what a screen shows.
    return list.viewport()->grab(part).toImage();
}

// The darkest grey value among the pixels: text in the part shows as a low value.
int Darkest(const QImage& image) {
    // Starts at white, so an empty image reads as 255, the lightest value.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    }
    return darkest;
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
        // The cases fit keeping what follows the last '/' and dropping its last four UTF-16 units
        // whatever they are. "/p/abcde" gives "a", "/p/abcd" and "/p/.syx" give "", and a
        // backslash stays in the name.
        EXPECT_EQ(CBankReorderDlg::ItemText(row.path), row.text) << row.name;
    }
}

TEST(ReorderDialogTest, ListsTheEntriesInOrderWithTheirPathsAndOpensWithTheFirstSelected) {
    const QStringList paths{"/a/Zeta.syx", "/b/Alpha.syx", "/c/.syx", "Bare.syx", "/d/Alpha.syx"};
    CBankReorderDlg dialog(EntriesOf(paths), {});
    const QListView& list = dialog.PresetList();
    // Nothing sorted; same names in different folders stay two items.
    EXPECT_EQ(ItemTexts(list), QStringList({"Zeta", "Alpha", "", "Bare", "Alpha"}));
    EXPECT_EQ(ItemPaths(list), paths);
    EXPECT_EQ(dialog.Order(), paths);
    // No drop target is set before any drag.
    EXPECT_EQ(dialog.PresetList().DropTarget(), -1);
    // Selected, not only current, so that Ctrl+Down moves it at once.
    ASSERT_EQ(list.selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(list.selectionModel()->selectedIndexes().front(), Row(list, 0));
    EXPECT_EQ(list.currentIndex().row(), 0);
}

TEST(ReorderDialogTest, ListIsAColumnListWithMultipleSelectionAndNoEditing) {
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(3)), {});
    const QListView& list = dialog.PresetList();
    EXPECT_EQ(dialog.windowTitle(), "Reorder your presets");
    EXPECT_EQ(list.viewMode(), QListView::ListMode);
    EXPECT_EQ(list.flow(), QListView::TopToBottom);
    // With top-to-bottom flow, wrapping lays the list out in columns filled downward and then to
    // the right.
    EXPECT_TRUE(list.isWrapping());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The view shows the model's order as it is: no sorting proxy between them.
    EXPECT_NE(qobject_cast<const ReorderListModel*>(list.model()), nullptr);
    EXPECT_EQ(list.dragDropMode(), QAbstractItemView::NoDragDrop);
    EXPECT_TRUE(Button(dialog, "okButton").isDefault());
}

TEST(ReorderDialogTest, OpensInsideTheScreenAndTheListTakesTheRoomWhenResized) {
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(128)), {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << "the default offscreen screen";
    for (const char* name : {"okButton", "cancelButton"}) {
        const QPushButton& button = Button(dialog, name);
        EXPECT_TRUE(available.contains(QRect(button.mapToGlobal(QPoint(0, 0)), button.size())))
            << name;
    }

    // Resizable, with a grip; the list takes what is added.
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    const QListView& list = dialog.PresetList();
    const QSize listBefore = list.size();
    const QSize dialogBefore = dialog.size();
    // Shrinking the dialog by 100 x 100 must shrink the list by exactly that, so all of the change
    // falls on the list. QTRY_COMPARE retries while the layout catches up.
    dialog.resize(dialogBefore - QSize(100, 100));
    QTRY_COMPARE(list.size(), listBefore - QSize(100, 100));
    dialog.resize(dialogBefore - QSize(100, 50));
    QTRY_COMPARE(list.size(), listBefore - QSize(100, 50));
}

TEST(ReorderDialogTest, ColumnsRunTopToBottomThenLeftToRightAndFollowTheHeight) {
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(128)), {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QListView& list = dialog.PresetList();
    // Counts the rows whose left edge matches row 0's, which is the first column's length. The
    // count stops at the row count, so a single column cannot run past the model.
    const auto rowsPerColumn = [&] {
        int rows = 1;
        while (rows < RowCount(list) &&
               list.visualRect(Row(list, rows)).left() == list.visualRect(Row(list, 0)).left()) {
            ++rows;
        }
        return rows;
    };
    const int rows = rowsPerColumn();
    ASSERT_GT(rows, 1);
    ASSERT_LT(rows, 128);
    for (int row = 1; row < rows; ++row) {
        EXPECT_GT(list.visualRect(Row(list, row)).top(), list.visualRect(Row(list, row - 1)).top());
    }
    const QRect nextColumn = list.visualRect(Row(list, rows));
    EXPECT_GT(nextColumn.left(), list.visualRect(Row(list, 0)).left());
    // The next column starts level with the first one, so columns fill downward before they move
    // right.
    EXPECT_EQ(nextColumn.top(), list.visualRect(Row(list, 0)).top());

    const int rowHeight = list.visualRect(Row(list, 0)).height();
    // Taking five rows' height off the dialog must shorten every column.
    dialog.resize(dialog.width(), dialog.height() - 5 * rowHeight);
    QTRY_VERIFY(rowsPerColumn() < rows);
}

TEST(ReorderDialogTest, ShowsAllEntriesAndOrderGivesAllInItemOrder) {
    const QStringList original = NumberedPaths(130);
    CBankReorderDlg dialog(EntriesOf(original), {});
    ASSERT_EQ(RowCount(dialog.PresetList()), 130);
    EXPECT_EQ(ItemPaths(dialog.PresetList()), original);

    const int result = RunAndAnswer(dialog, [](CBankReorderDlg& shown) {
        // Item order as a drag leaves it: the last item first, the first one last.
        QListView& list = shown.PresetList();
        // moveRow takes its destination as the row to insert before. Moving 129 to 0 puts the last
        // path first, and moving 1 to 130, the row count, sends what is now at row 1, the old
        // first, to the end. The order expected is path 129, then paths 1 to 128, then path 0.
        list.model()->moveRow({}, 129, {}, 0);
        list.model()->moveRow({}, 1, {}, 130);
        Button(shown, "okButton").click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    QStringList expected = original.mid(1, 128);
    expected.prepend(original[129]);
    expected.append(original[0]);
    EXPECT_EQ(dialog.Order(), expected);
}

TEST(ReorderDialogTest, OkWithoutChangesGivesTheOrderAsItCameAndAnEmptyListStaysEmpty) {
    for (const int count : {0, 1, 128, 131}) {
        const QStringList original = NumberedPaths(count);
        CBankReorderDlg dialog(EntriesOf(original), {});
        const int result = RunAndAnswer(
            dialog, [](CBankReorderDlg& shown) { QTest::keyClick(&shown, Qt::Key_Return); });
        EXPECT_EQ(result, QDialog::Accepted) << count;
        EXPECT_EQ(dialog.Order(), original) << count;
    }
}

TEST(ReorderDialogTest, CancelEscapeAndTheCloseBoxReject) {
    struct Way {
        const char* name;
        std::function<void(CBankReorderDlg&)> close;
    };
    // clang-format off
    const Way ways[] = {
        {"Cancel",    [](CBankReorderDlg& d) { Button(d, "cancelButton").click(); }},
        {"Escape",    [](CBankReorderDlg& d) { QTest::keyClick(&d.PresetList(), Qt::Key_Escape); }},
        {"close box", [](CBankReorderDlg& d) { d.close(); }},
    };
    // clang-format on
    for (const Way& way : ways) {
        CBankReorderDlg dialog(EntriesOf(NumberedPaths(130)), {});
        // A row is moved before closing, so Rejected must come back even when the order has
        // changed. Escape is typed into the list rather than into the dialog.
        const int result = RunAndAnswer(dialog, [&](CBankReorderDlg& shown) {
            QListView& list = shown.PresetList();
            list.model()->moveRow({}, 5, {}, 0);
            way.close(shown);
        });
        EXPECT_EQ(result, QDialog::Rejected) << way.name;
    }
}

TEST(ReorderDialogTest, TheLineAboveTheListSaysWhatTheSlotsGet) {
    struct Row {
        const char* name;
        int count;
        ReorderSetup setup;
        const char* text;
    };
    // The default setup has 128 slots with fill on and available. Designated initializers must
    // name ReorderSetup's members in declaration order, so bankCount comes before fillAvailable,
    // and fillAvailable before fill.
    const ReorderSetup full;
    const ReorderSetup noFill{.fill = false};
    // Without fillAvailable the other slots are described as left alone, even though fill stays at
    // its default.
    const ReorderSetup noEmptyPreset{.bankCount = 6, .fillAvailable = false};
    // clang-format off
    const Row rows[] = {
        {"six, filled",               6, full,          "6 of 128 slots; the other 122 get the empty preset"},
        {"six, not filled",           6, noFill,        "6 of 128 slots; the other 122 are left as they are on the unit"},
        {"six, no empty preset",      6, noEmptyPreset, "6 of 128 slots; the other 122 are left as they are on the unit"},
        {"one slot free, filled",   127, full,          "127 of 128 slots; the other 1 gets the empty preset"},
        {"one slot free, not filled", 127, noFill,      "127 of 128 slots; the other 1 is left as it is on the unit"},
        {"none, filled",              0, full,          "0 of 128 slots; all 128 get the empty preset"},
        {"none, not filled",          0, noFill,        "0 of 128 slots; all 128 are left as they are on the unit"},
        {"full bank",               128, full,          "128 of 128 slots"},
        {"one left out",            129, full,          "128 of 128 slots; 1 more is not in the bank"},
        {"two left out",            130, noFill,        "128 of 128 slots; 2 more are not in the bank"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // One free slot takes the singular "gets" or "is", and none says "all 128". A full bank
        // ends after "slots". Extra items say how many are not in the bank, whether fill is on or
        // not.
        CBankReorderDlg dialog(EntriesOf(NumberedPaths(row.count)), row.setup);
        EXPECT_EQ(Summary(dialog), row.text) << row.name;
    }
}

TEST(ReorderDialogTest, TheFillBoxStartsAsSetUpAndTheLineFollowsIt) {
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(6)), {});
    QCheckBox& box = FillBox(dialog);
    EXPECT_EQ(box.text(), "Fill the other slots with empty presets");
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(box.isEnabled());
    EXPECT_TRUE(dialog.Fill());

    // A click updates Fill() and the summary line at once, with no event loop running.
    box.click();
    EXPECT_FALSE(dialog.Fill());
    EXPECT_EQ(Summary(dialog), "6 of 128 slots; the other 122 are left as they are on the unit");
    box.click();
    EXPECT_TRUE(dialog.Fill());
    EXPECT_EQ(Summary(dialog), "6 of 128 slots; the other 122 get the empty preset");

    CBankReorderDlg off(EntriesOf(NumberedPaths(6)), {.fill = false});
    EXPECT_FALSE(FillBox(off).isChecked());
    EXPECT_TRUE(FillBox(off).isEnabled());
    EXPECT_FALSE(off.Fill());

    // A model without an empty preset: off and out of reach, whatever was asked.
    CBankReorderDlg none(EntriesOf(NumberedPaths(6)), {.fillAvailable = false, .fill = true});
    EXPECT_FALSE(FillBox(none).isChecked());
    EXPECT_FALSE(FillBox(none).isEnabled());
    EXPECT_FALSE(none.Fill());
}

TEST(ReorderDialogTest, TheBankChoiceOffersTheModelsBanksAndNamesTheSlots) {
    struct Row {
        const char* name;
        ReorderSetup setup;
        QStringList banks;
        int chosen;
    };
    // clang-format off
    const Row rows[] = {
        {"Axe-Fx II",         {},                              {"A", "B", "C"},                0},
        {"XL, bank E",        {.bankCount = 6, .bankIndex = 4}, {"A", "B", "C", "D", "E", "F"}, 4},
        {"index out of range", {.bankCount = 3, .bankIndex = 7}, {"A", "B", "C"},              2},
    };
    // clang-format on
    for (const Row& row : rows) {
        // bankCount sets how many letters the box offers, from A. An index past the last bank is
        // clamped to the last, so index 7 of 3 banks gives C. SlotLabel joins the chosen letter to
        // the row as three digits.
        CBankReorderDlg dialog(EntriesOf(NumberedPaths(3)), row.setup);
        QComboBox& box = BankBox(dialog);
        QStringList banks;
        for (int i = 0; i < box.count(); ++i) {
            banks.append(box.itemText(i));
        }
        EXPECT_EQ(banks, row.banks) << row.name;
        EXPECT_EQ(dialog.BankIndex(), row.chosen) << row.name;
        EXPECT_EQ(dialog.SlotLabel(2), QString(QChar(u'A' + row.chosen)) + "002") << row.name;
    }

    // With 130 items, rows past slot 127 get no label. Changing the combo box alone is enough to
    // relabel the rest.
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(130)), {});
    EXPECT_EQ(dialog.SlotLabel(0), "A000");
    EXPECT_EQ(dialog.SlotLabel(127), "A127");
    EXPECT_EQ(dialog.SlotLabel(128), "");
    BankBox(dialog).setCurrentIndex(1);
    EXPECT_EQ(dialog.BankIndex(), 1);
    EXPECT_EQ(dialog.SlotLabel(0), "B000");
    EXPECT_EQ(dialog.SlotLabel(127), "B127");
}

TEST(ReorderDialogTest, TheBankChoiceSitsBesideOkAndCancel) {
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(3)), {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Maps each widget's top left into dialog coordinates, so widgets in different layouts can be
    // compared.
    const auto inDialog = [&](const QWidget& widget) {
        return QRect(widget.mapTo(&dialog, QPoint(0, 0)), widget.size());
    };
    const QRect bank = inDialog(BankBox(dialog));
    const QRect ok = inDialog(Button(dialog, "okButton"));
    const QRect list = inDialog(dialog.PresetList());
    EXPECT_GT(bank.top(), list.bottom());
    EXPECT_LT(bank.right(), ok.left());
    // The bank box must span the height of OK's centre, so it sits on the same line as the
    // buttons.
    EXPECT_TRUE(bank.top() <= ok.center().y() && ok.center().y() <= bank.bottom());
    EXPECT_GT(inDialog(FillBox(dialog)).top(), list.bottom());
    EXPECT_LT(inDialog(*dialog.findChild<QLabel*>("summaryLabel")).bottom(), list.top());
}

TEST(ReorderDialogTest, RowsShowTheirSlotThatTheBankChoiceChangesWhileTheNameStays) {
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(3)), {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QListView& list = dialog.PresetList();
    const QRect row = list.visualRect(Row(list, 1));
    const QFontMetrics metrics = list.fontMetrics();
    // The slot is part of the row and comes first: the row is wider than the name alone.
    EXPECT_GT(row.width(), metrics.horizontalAdvance(Row(list, 1).data().toString()) +
                               metrics.horizontalAdvance("A000"));
    // The width of "W000" bounds the slot part. The name part starts after it plus two spaces, so
    // each grab holds only one of the two.
    const int labelWidth = metrics.horizontalAdvance("W000");
    const QRect slotPart(row.left(), row.top(), labelWidth, row.height());
    const QRect namePart = row.adjusted(labelWidth + 2 * metrics.horizontalAdvance(' '), 0, 0, 0);
    const QImage slotA = Pixels(list, slotPart);
    const QImage nameA = Pixels(list, namePart);
    // A value under 128 means dark pixels, so a label is drawn in the slot part.
    EXPECT_LT(Darkest(slotA), 128) << "no slot drawn";

    BankBox(dialog).setCurrentIndex(2);
    // Choosing bank C must repaint the slot part differently, retried until the repaint lands,
    // while the name pixels stay exactly the same.
    QTRY_VERIFY(Pixels(list, slotPart) != slotA);
    EXPECT_EQ(Pixels(list, namePart), nameA);
}

TEST(ReorderDialogTest, RowsPastTheSlotsAreGreyedBelowTheDivider) {
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(130)), {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListView& list = dialog.PresetList();
    // No row is selected, so highlight colours cannot change the darkness of the rows compared
    // below.
    list.clearSelection();
    list.scrollTo(Row(list, 129));
    const QRect last = list.visualRect(Row(list, 127));
    const QRect first = list.visualRect(Row(list, 128));
    const QRect second = list.visualRect(Row(list, 129));
    // Row 128, the first past the 128 slots, is taller than row 129 by the divider's height, and
    // only that band is read as the divider.
    const int divider = first.height() - second.height();
    ASSERT_GT(divider, 0) << "the first row past the slots carries the divider";
    EXPECT_EQ(second.height(), last.height());
    ASSERT_TRUE(list.viewport()->rect().contains(second));

    // Something is written on the divider, and the rows below it are lighter than above.
    const QRect band(first.left(), first.top(), first.width(), divider);
    EXPECT_LT(Darkest(Pixels(list, band)), 230);
    ASSERT_TRUE(list.viewport()->rect().contains(last));
    const QRect firstName = first.adjusted(0, divider, 0, 0);
    // Row 127, in the bank, must have darker text than rows 128 and 129 past it. Row 128's name is
    // taken below its divider band, so the divider's own text does not count.
    EXPECT_LT(Darkest(Pixels(list, last)), Darkest(Pixels(list, second)));
    EXPECT_LT(Darkest(Pixels(list, last)), Darkest(Pixels(list, firstName)));
    EXPECT_EQ(ReorderItemDelegate::DividerText(), "not in the bank");
}

TEST(ReorderDialogTest, TheTooltipGivesTheStoredNameTheModelAndTheFullPath) {
    std::vector<ReorderEntry> entries = {
        {"/p/x/tone_match_preset.syx", "Bagpipe G# p cab ctl yek", "Axe-Fx II"},
        {"/p/<b>bold</b> & more.syx", "", "XL+"},
        {"/p/plain.syx", "", ""},
    };
    CBankReorderDlg dialog(entries, {});
    const auto plainTip = [&](int row) {
        QTextDocument document;
        // The tooltip is HTML. QTextDocument turns it into the text a user reads, so the checks
        // see real line breaks and unescaped characters.
        document.setHtml(Row(dialog.PresetList(), row).data(Qt::ToolTipRole).toString());
        return document.toPlainText();
    };
    // Empty name or model lines are left out. The item text still comes from the file name, not
    // from the name stored in the preset.
    EXPECT_EQ(plainTip(0), "Name in the preset: Bagpipe G# p cab ctl yek\nModel: Axe-Fx II\n"
                           "File: /p/x/tone_match_preset.syx");
    // A path is never read as markup.
    EXPECT_EQ(plainTip(1), "Model: XL+\nFile: /p/<b>bold</b> & more.syx");
    EXPECT_EQ(plainTip(2), "File: /p/plain.syx");
    EXPECT_EQ(Row(dialog.PresetList(), 0).data().toString(), "tone_match_preset");
}

} // namespace

namespace {

// Answers the next modal dialog of type T once it shows, from inside its modal loop.
template <typename T> void WhenShown(const std::function<void(T&)>& answer) {
    // The timer's parent is the application, so it lives on after the caller returns. Polling
    // every 10 ms is needed because the dialog to answer opens inside a modal loop that blocks its
    // opener, and the poll runs from that loop. `answer` is captured by value because the
    // std::function it refers to is gone once WhenShown returns. deleteLater holds off freeing the
    // timer until control leaves the running slot.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        // Any other modal widget, such as the Reorder dialog itself, is ignored, so two polls
        // waiting for different types can run at once.
        if (auto* shown = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*shown);
        }
    });
    poll->start(10);
}

// F2 on the current row asks for the name in the bank and answers it with `name`.
void RenameCurrentRow(CBankReorderDlg& dialog, const QString& name) {
    // Armed before F2, so it is already waiting when the input dialog opens.
    WhenShown<QInputDialog>([name](QInputDialog& ask) {
        ask.setTextValue(name);
        ask.accept();
    });
    QTest::keyClick(&dialog.PresetList(), Qt::Key_F2);
}

TEST(ReorderDialogTest, F2RenamesAPresetForTheBankOnlyAndMarksItsRow) {
    const QStringList paths = NumberedPaths(3);
    CBankReorderDlg dialog(EntriesOf(paths), {});
    QMap<QString, QString> names;
    QStringList texts;
    const int result = RunAndAnswer(dialog, [&](CBankReorderDlg& shown) {
        shown.PresetList().setCurrentIndex(Row(shown.PresetList(), 1));
        RenameCurrentRow(shown, QStringLiteral("Lead for the Gig"));
        texts = ItemTexts(shown.PresetList());
        Button(shown, "okButton").click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // A renamed row shows the new name followed by a space and U+270E. Names() maps only the
    // renamed path, to the name as typed, without that mark.
    EXPECT_EQ(texts, QStringList({"Preset 0", "Lead for the Gig \u270E", "Preset 2"}));
    EXPECT_EQ(dialog.Names(), (QMap<QString, QString>{{paths[1], "Lead for the Gig"}}));
    EXPECT_EQ(dialog.Order(), paths) << "a rename moves nothing";
}

TEST(ReorderDialogTest, ANameTheUnitCannotHoldIsRefusedSayingWhy) {
    struct Case {
        QString name;
        QString says;
    };
    const Case cases[] = {
        {QString(32, u'x'), "A preset's name holds at most 31 characters, not 32."},
        {QStringLiteral("Caf\u00e9"), "'\u00e9' (character 4) cannot be kept."},
    };
    for (const Case& c : cases) {
        CBankReorderDlg dialog(EntriesOf(NumberedPaths(2)), {});
        QString warning;
        RunAndAnswer(dialog, [&](CBankReorderDlg& shown) {
            // Armed before the rename, this second poll answers the warning that follows the
            // refused name, while the first poll answers the input dialog.
            WhenShown<QMessageBox>([&warning](QMessageBox& box) {
                warning = box.text();
                box.accept();
            });
            RenameCurrentRow(shown, c.name);
            Button(shown, "okButton").click();
        });
        // Only the end of the warning is checked. Character positions count from 1, so the 'é' of
        // "Café" is character 4.
        EXPECT_TRUE(warning.endsWith(c.says)) << warning.toStdString();
        // A refused name leaves no entry in Names(), even after OK.
        EXPECT_TRUE(dialog.Names().isEmpty());
    }
    // 31 characters fit.
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(1)), {});
    RunAndAnswer(dialog, [&](CBankReorderDlg& shown) {
        RenameCurrentRow(shown, QString(31, u'x'));
        Button(shown, "okButton").click();
    });
    // 31 characters is the longest name accepted, one under the refused 32.
    EXPECT_EQ(dialog.Names().value(NumberedPaths(1).front()), QString(31, u'x'));
}

TEST(ReorderDialogTest, CopyListGivesTheBanksRowsAsText) {
    ReorderSetup setup;
    // Two slots for three items, so the third row falls past the bank.
    setup.slotCount = 2;
    CBankReorderDlg dialog(EntriesOf(NumberedPaths(3)), setup);
    RunAndAnswer(dialog, [&](CBankReorderDlg& shown) {
        shown.PresetList().setCurrentIndex(Row(shown.PresetList(), 1));
        RenameCurrentRow(shown, QStringLiteral("Solo"));
        Button(shown, "copyListButton").click();
        Button(shown, "cancelButton").click();
    });
    // Each line is the slot label, a space and the shown name without the rename mark, ending in a
    // newline. The clipboard keeps the text after Cancel.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "A000 Preset 0\nA001 Solo\n")
        << "the rows past the bank's slots are left out";
}

} // namespace
