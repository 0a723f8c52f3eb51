// Reordering in the Reorder dialog as the user does it: clicks, Ctrl+clicks, a press on the
// selection, moves, a release; and the Ctrl+arrow keys. Every event goes through the dialog's
// window, as the platform delivers it, so the mouse grab decides who gets it.
#include "reorder/CBankReorderDlg.h"
#include "reorder/CReorderListView.h"
#include "reorder/DragImageWindow.h"
#include "reorder/ReorderItemDelegate.h"
#include "reorder/ReorderListModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// The five items Amp, Bass, Clean, Drive, Echo, written by their first letters: "BD" is Bass
// and Drive, "BDACE" the order Bass, Drive, Amp, Clean, Echo.
const QStringList kFivePaths = {"/presets/Amp.syx", "/presets/live/Bass.syx", "/presets/Clean.syx",
                                "/presets/Drive.syx", "/presets/studio/Echo.syx"};

QCheckBox& FillBoxOf(const CBankReorderDlg& dialog) {
    return *dialog.findChild<QCheckBox*>("fillBox");
}

int RowOf(char letter) {
    return static_cast<int>(QByteArray("ABCDEFG").indexOf(letter));
}

// Names long enough that 128 of them need the list to scroll sideways.
QStringList LongNamedPaths(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths.append(QStringLiteral("/p/Preset %1 with a name long enough to fill a column.syx")
                         .arg(i, 3, 10, QLatin1Char('0')));
    }
    return paths;
}

using Mark = std::pair<int, DropMark>;

// One row marked: the way a drop line shows.
std::vector<Mark> MarkOn(int row, DropMark mark) {
    return {Mark(row, mark)};
}

// The dialog with the five items, shown and active. Public, so that tables of lambdas can drive it.
class ReorderDragTest : public testing::Test {
public:
    void Open(const QStringList& paths, ReorderSetup setup = {}) {
        m_paths = paths;
        std::vector<ReorderEntry> entries;
        for (const QString& path : paths) {
            entries.push_back({path, "stored " + path, "Axe-Fx II"});
        }
        m_dialog = std::make_unique<CBankReorderDlg>(std::move(entries), setup);
        m_dialog->show();
        m_dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
        m_window = m_dialog->windowHandle();
    }
    void SetUp() override { Open(kFivePaths); }

    QListView& List() const { return m_dialog->PresetList(); }
    QModelIndex Index(int row) const { return List().model()->index(row, 0); }
    int Count() const { return List().model()->rowCount(); }
    bool IsSelected(int row) const { return List().selectionModel()->isSelected(Index(row)); }
    // The current row is one of the selected.
    void ExpectCurrentSelected() const {
        ASSERT_TRUE(List().currentIndex().isValid());
        EXPECT_TRUE(List().selectionModel()->isSelected(List().currentIndex()));
    }
    QWidget& Viewport() const { return *List().viewport(); }
    QPushButton& Button(const char* name) const { return *m_dialog->findChild<QPushButton*>(name); }

    // A point of item `row`, `down` of the way from its top to its bottom, in the viewport.
    QPoint ItemPoint(int row, double down = 0.5) const {
        const QRect rect = List().visualRect(Index(row));
        return {rect.center().x(), rect.top() + static_cast<int>(down * rect.height())};
    }
    // Below the last item of the first column: list area without an item.
    QPoint EmptyListPoint() const {
        const QRect last = List().visualRect(Index(Count() - 1));
        return {last.center().x(), last.bottom() + 3 * last.height()};
    }
    QPoint InWindow(const QWidget& widget, QPoint point) const {
        return widget.mapTo(m_dialog.get(), point);
    }

    void Click(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(m_window, Qt::LeftButton, modifiers,
                          InWindow(Viewport(), ItemPoint(row)));
    }
    // A plain click on the first letter's item, Ctrl+clicks on the others.
    void SelectByClicks(const char* letters) {
        for (const char* letter = letters; *letter != '\0'; ++letter) {
            Click(RowOf(*letter), letter == letters ? Qt::NoModifier : Qt::ControlModifier);
        }
    }

    void Press(QPoint inViewport, Qt::KeyboardModifiers modifiers = {}) {
        m_cursor = InWindow(Viewport(), inViewport);
        QTest::mousePress(m_window, Qt::LeftButton, modifiers, m_cursor);
    }
    // Moves with the button held, in small steps as a hand does; one step is a quick flick.
    void MoveTo(const QWidget& widget, QPoint point, int steps = 6) {
        const QPoint to = InWindow(widget, point);
        const QPoint from = m_cursor;
        for (int step = 1; step <= steps; ++step) {
            m_cursor = from + (to - from) * step / steps;
            QTest::mouseMove(m_window, m_cursor);
        }
    }
    void Release(const QWidget& widget, QPoint point) {
        MoveTo(widget, point);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, m_cursor);
    }
    // Press on `grab`, leave it by more than the drag distance, then go to `drop`.
    void BeginDrag(QPoint grab, Qt::KeyboardModifiers modifiers = {}) {
        Press(grab, modifiers);
        MoveTo(Viewport(), grab + QPoint(0, 3 * QApplication::startDragDistance()));
    }

    std::string Order() const {
        std::string order;
        for (int row = 0; row < Count(); ++row) {
            order += Index(row).data().toString().front().toLatin1();
        }
        return order;
    }
    std::string Selection() const {
        std::string selection;
        for (int row = 0; row < Count(); ++row) {
            if (IsSelected(row)) {
                selection += Index(row).data().toString().front().toLatin1();
            }
        }
        return selection;
    }
    // The rows that carry a drop mark, with the mark.
    std::vector<Mark> Marks() const {
        std::vector<Mark> marks;
        for (int row = 0; row < Count(); ++row) {
            const int mark = Index(row).data(CBankReorderDlg::kDropMarkRole).toInt();
            if (mark != 0) {
                marks.emplace_back(row, static_cast<DropMark>(mark));
            }
        }
        return marks;
    }
    // Item `row` in global coordinates.
    QRect GlobalRect(int row) const {
        const QRect rect = List().visualRect(Index(row));
        return {Viewport().mapToGlobal(rect.topLeft()), rect.size()};
    }
    static bool DragImageOnScreen() {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
            return window->objectName() == "dragImage" && window->isVisible();
        });
    }
    // A drag that is over leaves no grab and no picture behind.
    void ExpectNoDrag() const {
        EXPECT_EQ(m_dialog->PresetList().DragImage(), nullptr);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(DragImageOnScreen());
    }

    QStringList m_paths;
    std::unique_ptr<CBankReorderDlg> m_dialog;
    QWindow* m_window = nullptr;
    QPoint m_cursor;
};

// Paths and tooltips follow their labels: each item's path is the one its name came from.
void ExpectPathsFollowTexts(const QListView& list) {
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const QModelIndex index = list.model()->index(row, 0);
        const QString path = index.data(CBankReorderDlg::kPathRole).toString();
        EXPECT_EQ(CBankReorderDlg::ItemText(path), index.data().toString()) << row;
        EXPECT_TRUE(index.data(Qt::ToolTipRole).toString().contains(path)) << row;
    }
}

struct DropCase {
    const char* name;
    const char* selected; // by clicks, before the drag
    char grabbed;         // the item pressed on
    char dropOn;          // the item released over; 0 for list area without an item
    double down;          // where on that item, from its top (0) to its bottom (1)
    const char* order;    // after the drop
    const char* selectedAfter;
    int target; // what the drop leaves as the drop target
};

void PrintTo(const DropCase& row, std::ostream* out) {
    *out << row.name;
}

class DropTest : public ReorderDragTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, MovesTheWholeSelectionAsOneBlock) {
    const DropCase& c = GetParam();
    SelectByClicks(c.selected);
    ASSERT_EQ(Selection(), c.selected);
    BeginDrag(ItemPoint(RowOf(c.grabbed)));
    ASSERT_NE(m_dialog->PresetList().DragImage(), nullptr) << "no drag began";
    // Pressing on a selected item kept the others selected.
    EXPECT_EQ(Selection(), c.selected);
    Release(Viewport(), c.dropOn != 0 ? ItemPoint(RowOf(c.dropOn), c.down) : EmptyListPoint());

    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(Selection(), c.selectedAfter);
    EXPECT_EQ(m_dialog->PresetList().DropTarget(), c.target);
    EXPECT_TRUE(Marks().empty());
    ExpectCurrentSelected();
    ExpectPathsFollowTexts(List());
    ExpectNoDrag();
}

// clang-format off
const DropCase kDropCases[] = {
    {"UpperHalfOfAmp",          "BD", 'D', 'A', 0.25, "BDACE", "BD", 0},
    {"LowerHalfOfAmp",          "BD", 'B', 'A', 0.75, "ABDCE", "BD", 0},
    {"UpperHalfOfEcho",         "BD", 'D', 'E', 0.25, "ACBDE", "BD", 2},
    {"LowerHalfOfEcho",         "BD", 'B', 'E', 0.75, "ACEBD", "BD", 2},
    {"ListAreaWithoutItem",     "BD", 'D',  0,  0.0,  "ACEBD", "BD", -1},
    {"SelectedTargetUpperHalf", "BC", 'B', 'C', 0.25, "ABCDE", "BC", 1},
    {"SelectedTargetLowerHalf", "BC", 'B', 'C', 0.75, "ADBCE", "BC", 1},
    {"LastItemOnItsLowerHalf",  "E",  'E', 'E', 0.75, "ABCDE", "E",  4},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(ReorderDrag, DropTest, testing::ValuesIn(kDropCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReorderDragTest, OkWritesTheDraggedOrderIntoThePresetPathList) {
    SelectByClicks("BD");
    BeginDrag(ItemPoint(RowOf('B')));
    Release(Viewport(), ItemPoint(RowOf('A'), 0.25));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, InWindow(Button("okButton"), {10, 5}));

    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->Order(), QStringList({kFivePaths[1], kFivePaths[3], kFivePaths[0],
                                              kFivePaths[2], kFivePaths[4]}));
}

TEST_F(ReorderDragTest, TheDropLineFollowsTheCursorByTheMidpointRule) {
    SelectByClicks("BD");
    BeginDrag(ItemPoint(RowOf('D')));
    MoveTo(Viewport(), ItemPoint(RowOf('C'), 0.25));
    EXPECT_EQ(Marks(), MarkOn(RowOf('C'), DropMark::Before));
    EXPECT_EQ(m_dialog->PresetList().DropTarget(), RowOf('C'));
    MoveTo(Viewport(), ItemPoint(RowOf('C'), 0.75));
    EXPECT_EQ(Marks(), MarkOn(RowOf('C'), DropMark::After));

    MoveTo(Viewport(), ItemPoint(RowOf('A'), 0.25));
    EXPECT_EQ(Marks(), MarkOn(RowOf('A'), DropMark::Before));
    // Off the list a release drops nothing, and no line says otherwise; the target is kept.
    MoveTo(Button("cancelButton"), {10, 5}, 1);
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(m_dialog->PresetList().DropTarget(), RowOf('A'));

    // List area without an item: the end, after the last row.
    MoveTo(Viewport(), EmptyListPoint());
    EXPECT_EQ(Marks(), MarkOn(RowOf('E'), DropMark::After));
    EXPECT_EQ(m_dialog->PresetList().DropTarget(), -1);
    Release(Viewport(), EmptyListPoint());
    EXPECT_TRUE(Marks().empty());
}

TEST_F(ReorderDragTest, TheDropLineIsDrawnInTheListBetweenTheRowsAndThePictureLeavesItInSight) {
    SelectByClicks("A");
    List().clearFocus(); // no focus frame in the pictures
    const QRect clean = List().visualRect(Index(RowOf('C')));
    const QRect lowEdge(clean.left(), clean.bottom() - 2, clean.width(), 3);
    const QImage before = Viewport().grab(lowEdge).toImage();
    BeginDrag(ItemPoint(RowOf('A')));
    MoveTo(Viewport(), ItemPoint(RowOf('C'), 0.75));
    ASSERT_EQ(Marks(), MarkOn(RowOf('C'), DropMark::After));
    // The line is painted into the list itself, which needs no compositor to show.
    QTRY_VERIFY(Viewport().grab(lowEdge).toImage() != before);

    // Neither the row under the cursor nor the line along its edges lies under the picture.
    const DragImageWindow* image = m_dialog->PresetList().DragImage();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->isVisible());
    EXPECT_FALSE(image->geometry().intersects(GlobalRect(RowOf('C'))));
    EXPECT_FALSE(image->geometry().contains(Viewport().mapToGlobal(ItemPoint(RowOf('C'), 0.75))));
    Release(Viewport(), ItemPoint(RowOf('C'), 0.75));
    EXPECT_EQ(Order(), "BCADE");
}

TEST_F(ReorderDragTest, ReleaseOutsideTheListChangesNothing) {
    struct Place {
        const char* name;
        const QWidget* widget; // null for the dialog itself
        QPoint point;
    };
    const QRect list = List().geometry();
    // clang-format off
    const Place places[] = {
        {"on OK",                    &Button("okButton"),     {10, 5}},
        {"on Cancel",                &Button("cancelButton"), {10, 5}},
        {"on the fill box",          &FillBoxOf(*m_dialog),   {8, 8}},
        {"on the bank choice",       m_dialog->findChild<QWidget*>("bankBox"), {8, 8}},
        {"between list and buttons", nullptr,                 {list.left() + 5, list.bottom() + 3}},
    };
    // clang-format on
    SelectByClicks("BD");
    for (const Place& place : places) {
        BeginDrag(ItemPoint(RowOf('D')));
        MoveTo(Viewport(), ItemPoint(RowOf('A')));
        const QWidget& widget = place.widget != nullptr ? *place.widget : *m_dialog;
        MoveTo(widget, place.point, 1);
        Release(widget, place.point);

        EXPECT_EQ(Order(), "ABCDE") << place.name;
        EXPECT_EQ(Selection(), "BD") << place.name;
        // The button saw neither press nor release: the dialog is still open.
        EXPECT_TRUE(m_dialog->isVisible()) << place.name;
        // The last target is kept; no line is left behind.
        EXPECT_EQ(m_dialog->PresetList().DropTarget(), RowOf('A')) << place.name;
        EXPECT_TRUE(Marks().empty()) << place.name;
        EXPECT_TRUE(FillBoxOf(*m_dialog).isChecked()) << place.name;
        ExpectNoDrag();
    }
    EXPECT_EQ(m_dialog->Order(), kFivePaths);
}

TEST_F(ReorderDragTest, TheDragImageShowsTheSelectedItemsAtTheirPlacesBesideTheCursor) {
    SelectByClicks("BD");
    const QRect bass = List().visualRect(Index(RowOf('B')));
    const QRect clean = List().visualRect(Index(RowOf('C')));
    const QRect drive = List().visualRect(Index(RowOf('D')));
    const QRect bounds = bass.united(drive);
    const QPoint grab = ItemPoint(RowOf('D'), 0.3);
    BeginDrag(grab);
    MoveTo(*m_dialog, {20, 20});

    const DragImageWindow* image = m_dialog->PresetList().DragImage();
    ASSERT_NE(image, nullptr);
    const DragPicture& picture = image->Picture();
    ASSERT_FALSE(picture.pixmap.isNull());
    EXPECT_EQ(picture.pixmap.deviceIndependentSize().toSize(), bounds.size());
    // Below and right of the cursor, past the row it points at, wherever it was grabbed.
    EXPECT_GT(picture.offset.x(), 0);
    EXPECT_GE(picture.offset.y(), bass.height());
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->geometry().topLeft(), m_dialog->mapToGlobal(QPoint(20, 20)) + picture.offset);
    EXPECT_TRUE(image->windowFlags().testFlag(Qt::WindowTransparentForInput));

    // Drawn where the selected items are, see-through over Clean between them.
    const QImage pixels = picture.pixmap.toImage();
    const auto alphaAt = [&](const QRect& item) {
        const QPoint at = (item.center() - bounds.topLeft()) * picture.pixmap.devicePixelRatio();
        return qAlpha(pixels.pixel(at));
    };
    EXPECT_EQ(alphaAt(bass), 255);
    EXPECT_EQ(alphaAt(drive), 255);
    EXPECT_EQ(alphaAt(clean), 0);
    EXPECT_EQ(image->mask(), QRegion(bass.translated(-bounds.topLeft())) +
                                 QRegion(drive.translated(-bounds.topLeft())));
    Release(*m_dialog, {20, 20});
}

TEST_F(ReorderDragTest, WithNothingSelectedTheDragHasNoImageAndTheDropMovesNothing) {
    SelectByClicks("B");
    // Ctrl+press takes Bass out of the selection; the drag goes on with nothing to carry.
    BeginDrag(ItemPoint(RowOf('B')), Qt::ControlModifier);
    ASSERT_EQ(Selection(), "");
    ASSERT_NE(m_dialog->PresetList().DragImage(), nullptr);
    EXPECT_TRUE(m_dialog->PresetList().DragImage()->Picture().pixmap.isNull());
    EXPECT_FALSE(DragImageOnScreen());
    MoveTo(Viewport(), ItemPoint(RowOf('D'), 0.75));
    EXPECT_EQ(Marks(), MarkOn(RowOf('D'), DropMark::After));
    Release(Viewport(), ItemPoint(RowOf('D'), 0.75));

    EXPECT_EQ(Order(), "ABCDE");
    EXPECT_EQ(Selection(), "");
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(m_dialog->PresetList().DropTarget(), RowOf('D'));
    ExpectNoDrag();
}

TEST_F(ReorderDragTest, ADragEndedOtherwiseLeavesNoGrabNoImageAndTheListAsItWas) {
    struct Way {
        const char* name;
        std::function<void(ReorderDragTest&)> end;
        bool dialogStaysOpen;
    };
    // clang-format off
    const Way ways[] = {
        {"Escape",              [](ReorderDragTest& t) { QTest::keyClick(t.m_window, Qt::Key_Escape); },   true},
        {"dialog closed",       [](ReorderDragTest& t) { t.m_dialog->reject(); },                          false},
        {"another window active", [](ReorderDragTest&) {
             auto* other = new QWidget;
             other->setAttribute(Qt::WA_DeleteOnClose);
             other->show();
             other->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(other));
             other->close();
         },                                                                                               true},
        {"release gone missing", [](ReorderDragTest& t) {
             // A move with no button held: the release happened where the list never heard of it.
             QMouseEvent move(QEvent::MouseMove, t.ItemPoint(RowOf('A')), t.Viewport().mapToGlobal(
                 t.ItemPoint(RowOf('A'))), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(&t.Viewport(), &move);
         },                                                                                               true},
    };
    // clang-format on
    for (const Way& way : ways) {
        Open(kFivePaths);
        SelectByClicks("BD");
        BeginDrag(ItemPoint(RowOf('D')));
        MoveTo(Viewport(), ItemPoint(RowOf('A'), 0.25));
        ASSERT_TRUE(DragImageOnScreen()) << way.name;
        way.end(*this);

        ExpectNoDrag();
        // The button is still down, sweeps over items and comes up over the list: no drop any
        // more, and no selection either.
        MoveTo(Viewport(), ItemPoint(RowOf('E')));
        Release(Viewport(), ItemPoint(RowOf('C')));
        EXPECT_EQ(Order(), "ABCDE") << way.name;
        EXPECT_EQ(Selection(), "BD") << way.name;
        EXPECT_EQ(m_dialog->isVisible(), way.dialogStaysOpen) << way.name;
        EXPECT_EQ(m_dialog->Order(), kFivePaths) << way.name;
        EXPECT_TRUE(Marks().empty()) << way.name;
        ExpectNoDrag();
    }
}

TEST_F(ReorderDragTest, ItemsScrolledOutOfViewMoveWithTheRest) {
    Open(LongNamedPaths(128));
    Click(0);
    List().scrollTo(Index(127));
    Click(127, Qt::ControlModifier);
    List().scrollTo(Index(0));
    const QRect last = List().visualRect(Index(127));
    ASSERT_FALSE(Viewport().rect().intersects(last)) << "item 127 should be out of view";
    const QRect bounds = List().visualRect(Index(0)).united(last);

    BeginDrag(ItemPoint(0));
    const DragPicture& picture = m_dialog->PresetList().DragImage()->Picture();
    EXPECT_EQ(picture.pixmap.deviceIndependentSize().toSize(), bounds.size());
    Release(Viewport(), ItemPoint(3, 0.25));

    QStringList expected = LongNamedPaths(128);
    expected.move(127, 3);
    expected.move(0, 2);
    for (int row = 0; row < 128; ++row) {
        EXPECT_EQ(Index(row).data(CBankReorderDlg::kPathRole).toString(), expected[row]) << row;
        EXPECT_EQ(IsSelected(row), row == 2 || row == 3) << row;
    }
}

struct KeyCase {
    const char* name;
    const char* selected;
    Qt::Key key; // with Ctrl
    const char* order;
};

void PrintTo(const KeyCase& row, std::ostream* out) {
    *out << row.name;
}

class KeyMoveTest : public ReorderDragTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMoveTest, MovesTheSelectionAsOneBlockAndKeepsIt) {
    const KeyCase& c = GetParam();
    SelectByClicks(c.selected);
    QTest::keyClick(m_window, c.key, Qt::ControlModifier);

    EXPECT_EQ(Order(), c.order);
    // Qt's own Ctrl+arrow would have moved the current item and left the selection behind.
    EXPECT_EQ(Selection(), c.selected);
    ExpectCurrentSelected();
    ExpectPathsFollowTexts(List());
}

// clang-format off
const KeyCase kKeyCases[] = {
    {"UpOnePlace",             "C",  Qt::Key_Up,   "ACBDE"},
    {"DownOnePlace",           "B",  Qt::Key_Down, "ACBDE"},
    {"UpClosesTheGapsUp",      "BD", Qt::Key_Up,   "BDACE"},
    {"DownClosesTheGapsUp",    "BD", Qt::Key_Down, "ACEBD"},
    {"UpAtTheTopStays",        "A",  Qt::Key_Up,   "ABCDE"},
    {"DownAtTheBottomStays",   "E",  Qt::Key_Down, "ABCDE"},
    {"HomeToTheTop",           "CE", Qt::Key_Home, "CEABD"},
    {"EndToTheBottom",         "AC", Qt::Key_End,  "BDEAC"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(ReorderKeys, KeyMoveTest, testing::ValuesIn(kKeyCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReorderDragTest, KeyMovesKeepTheMovedItemsInView) {
    Open(LongNamedPaths(128));
    Click(1);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(IsSelected(127));
    EXPECT_TRUE(Viewport().rect().contains(List().visualRect(Index(127))));

    QTest::keyClick(m_window, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(IsSelected(126));
    EXPECT_TRUE(Viewport().rect().contains(List().visualRect(Index(126))));

    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(IsSelected(0));
    EXPECT_TRUE(Viewport().rect().contains(List().visualRect(Index(0))));
    EXPECT_EQ(Index(0).data(CBankReorderDlg::kPathRole).toString(), LongNamedPaths(2)[1]);
}

// After a move the moved block is where Shift extends from, as if the user had selected it there.
struct AnchorCase {
    const char* name;
    std::function<void(ReorderDragTest&)> move; // moves the selection "BC"
    const char* orderAfterMove;
    std::function<void(ReorderDragTest&)> extend;
    const char* selectedAfter;
};

void PrintTo(const AnchorCase& row, std::ostream* out) {
    *out << row.name;
}

class AnchorTest : public ReorderDragTest, public testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, ShiftExtendsFromTheMovedBlock) {
    const AnchorCase& c = GetParam();
    Click(RowOf('B'));
    Click(RowOf('C'), Qt::ShiftModifier);
    ASSERT_EQ(Selection(), "BC");
    c.move(*this);
    ASSERT_EQ(Order(), c.orderAfterMove);
    ASSERT_EQ(Selection(), "BC");
    c.extend(*this);
    EXPECT_EQ(Selection(), c.selectedAfter);
}

void CtrlKey(ReorderDragTest& t, Qt::Key key) {
    QTest::keyClick(t.m_window, key, Qt::ControlModifier);
}

// clang-format off
const AnchorCase kAnchorCases[] = {
    // Order ABCDE, "BC" selected by a click on B and Shift+click on C.
    {"CtrlDownThenShiftClickBelow",
     [](ReorderDragTest& t) { CtrlKey(t, Qt::Key_Down); },  "ADBCE",
     [](ReorderDragTest& t) { t.Click(4, Qt::ShiftModifier); }, "BCE"},
    {"CtrlDownThenShiftClickAbove",
     [](ReorderDragTest& t) { CtrlKey(t, Qt::Key_Down); },  "ADBCE",
     [](ReorderDragTest& t) { t.Click(1, Qt::ShiftModifier); }, "DB"},
    {"CtrlEndThenShiftUp",
     [](ReorderDragTest& t) { CtrlKey(t, Qt::Key_End); },   "ADEBC",
     [](ReorderDragTest& t) { QTest::keyClick(t.m_window, Qt::Key_Up, Qt::ShiftModifier); }, "B"},
    {"CtrlHomeThenShiftDown",
     [](ReorderDragTest& t) { CtrlKey(t, Qt::Key_Home); },  "BCADE",
     [](ReorderDragTest& t) { QTest::keyClick(t.m_window, Qt::Key_Down, Qt::ShiftModifier); }, "BCA"},
    {"CtrlUpThenShiftClickBelow",
     [](ReorderDragTest& t) { CtrlKey(t, Qt::Key_Up); },    "BCADE",
     [](ReorderDragTest& t) { t.Click(3, Qt::ShiftModifier); }, "BCAD"},
    {"DragThenShiftClickBelow",
     [](ReorderDragTest& t) {
         t.BeginDrag(t.ItemPoint(RowOf('B')));
         t.Release(t.Viewport(), t.ItemPoint(RowOf('D'), 0.75));
     },                                                     "ADBCE",
     [](ReorderDragTest& t) { t.Click(4, Qt::ShiftModifier); }, "BCE"},
    {"DragThenShiftDown",
     [](ReorderDragTest& t) {
         t.BeginDrag(t.ItemPoint(RowOf('C')));
         t.Release(t.Viewport(), t.ItemPoint(RowOf('A'), 0.25));
     },                                                     "BCADE",
     [](ReorderDragTest& t) { QTest::keyClick(t.m_window, Qt::Key_Down, Qt::ShiftModifier); }, "BCA"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(ReorderAnchor, AnchorTest, testing::ValuesIn(kAnchorCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReorderDragTest, CtrlDownMovesTheFirstRowAtOnceAfterOpening) {
    QTest::keyClick(m_window, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Order(), "BACDE");
    EXPECT_EQ(Selection(), "A");
}

TEST_F(ReorderDragTest, HoldingTheBlockNearAnEdgeScrollsTheListThatWay) {
    Open(LongNamedPaths(128));
    SelectByClicks("A");
    QScrollBar& bar = *List().horizontalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the list should scroll sideways";
    const int middle = Viewport().height() / 2;
    BeginDrag(ItemPoint(0));
    MoveTo(Viewport(), {Viewport().width() - 2, middle});
    QTRY_VERIFY(bar.value() > 0);
    // Over the middle the list stands still.
    MoveTo(Viewport(), {Viewport().width() / 2, middle});
    const int stopped = bar.value();
    QTest::qWait(200);
    EXPECT_EQ(bar.value(), stopped);
    EXPECT_LT(stopped, bar.maximum());
    // Back at the right edge until the end comes into view, then drop on the last row.
    MoveTo(Viewport(), {Viewport().width() - 2, middle});
    // The scroll goes at the pace of its timer, which a loaded machine slows.
    QTRY_COMPARE_WITH_TIMEOUT(bar.value(), bar.maximum(), 60000);
    const QRect last = List().visualRect(Index(127));
    ASSERT_TRUE(Viewport().rect().contains(last));
    MoveTo(Viewport(), ItemPoint(127, 0.75));
    EXPECT_EQ(Marks(), MarkOn(127, DropMark::After));
    // And the left edge scrolls back.
    MoveTo(Viewport(), {1, middle});
    QTRY_VERIFY(bar.value() < bar.maximum());
    MoveTo(Viewport(), ItemPoint(127, 0.75));
    QTRY_VERIFY(Viewport().rect().contains(List().visualRect(Index(127))));
    Release(Viewport(), ItemPoint(127, 0.75));
    EXPECT_EQ(Index(127).data(CBankReorderDlg::kPathRole).toString(), LongNamedPaths(1)[0]);
    ExpectNoDrag();
}

// Five slots in the bank, seven presets: F and G are past the slots.
class LeftOutTest : public ReorderDragTest {
public:
    void SetUp() override {
        QStringList paths = kFivePaths;
        paths << "/presets/Fuzz.syx"
              << "/presets/Gate.syx";
        Open(paths, {.slotCount = 5});
    }
    int Row(char letter) const { return static_cast<int>(QByteArray("ABCDEFG").indexOf(letter)); }
};

TEST_F(LeftOutTest, AllAreShownAndTheRowsPastTheSlotsHaveNoSlot) {
    EXPECT_EQ(Order(), "ABCDEFG");
    EXPECT_EQ(m_dialog->SlotLabel(4), "A004");
    EXPECT_EQ(m_dialog->SlotLabel(5), "");
    EXPECT_EQ(m_dialog->findChild<QLabel*>("summaryLabel")->text(),
              "5 of 5 slots; 2 more are not in the bank");
}

TEST_F(LeftOutTest, ALeftOutPresetDraggedIntoTheBankPushesTheLastOneOut) {
    SelectByClicks("G");
    BeginDrag(ItemPoint(Row('G')));
    Release(Viewport(), ItemPoint(Row('B'), 0.25));
    EXPECT_EQ(Order(), "AGBCDEF");
    EXPECT_EQ(Selection(), "G");
    EXPECT_EQ(m_dialog->Order().mid(0, 5).join(','),
              QStringList(
                  {kFivePaths[0], "/presets/Gate.syx", kFivePaths[1], kFivePaths[2], kFivePaths[3]})
                  .join(','));
    EXPECT_EQ(m_dialog->Order().size(), 7);
}

TEST_F(LeftOutTest, TheDividerTakesTheBlockToTheEndOfTheBankFromEitherSide) {
    struct Case {
        const char* name;
        const char* selected;
        char grabbed;
        char over;   // the row whose edge or divider the cursor is on
        double down; // negative: on the divider above the row
        const char* order;
    };
    // clang-format off
    const Case cases[] = {
        {"from past the bank onto the divider",       "G",  'G', 'F', -1,   "ABCDGEF"},
        {"from past the bank, lower half of the last", "G",  'G', 'E', 0.75, "ABCDGEF"},
        {"from past the bank, upper half of the first past", "G", 'G', 'F', 0.25, "ABCDGEF"},
        {"from the bank onto the divider",            "B",  'B', 'F', -1,   "ACDEBFG"},
        {"from the bank, upper half of the first past", "B", 'B', 'F', 0.25, "ACDEBFG"},
        {"a block from both sides onto the divider",  "DF", 'D', 'F', -1,   "ABCDFEG"},
        {"lower half of the first past stays out",    "B",  'B', 'F', 0.75, "ACDEFBG"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SetUp();
        SelectByClicks(c.selected);
        const int over = Row(c.over);
        const QRect rect = List().visualRect(Index(over));
        const QRect last = List().visualRect(Index(Row('E')));
        ASSERT_GT(List().visualRect(Index(Row('F'))).height(), last.height())
            << "no divider above F";
        const QPoint point =
            c.down < 0
                ? QPoint(rect.center().x(), rect.top() + 2)
                : (over == Row('F')
                       ? QPoint(rect.center().x(), rect.top() + (rect.height() - last.height()) +
                                                       static_cast<int>(c.down * last.height()))
                       : ItemPoint(over, c.down));
        BeginDrag(ItemPoint(Row(c.grabbed)));
        MoveTo(Viewport(), point);
        const bool atDivider = std::string(c.order) != "ACDEFBG";
        const std::vector<Mark> expected =
            atDivider ? MarkOn(Row('F'), DropMark::Before) : MarkOn(over, DropMark::After);
        EXPECT_EQ(Marks(), expected) << c.name;
        Release(Viewport(), point);
        EXPECT_EQ(Order(), c.order) << c.name;
        EXPECT_EQ(Selection(), c.selected) << c.name;
        ExpectPathsFollowTexts(List());
    }
}

} // namespace

namespace {

// What the list tells the dialog: each block put down once, where it went; nothing for a drag
// that ends without a drop, nor for a click.
TEST_F(ReorderDragTest, TheListTellsEachBlockPutDownOnce) {
    QSignalSpy moved(&m_dialog->PresetList(), &CReorderListView::BlockMoved);
    SelectByClicks("BD");
    BeginDrag(ItemPoint(RowOf('D')));
    MoveTo(Viewport(), ItemPoint(RowOf('A'), 0.25));
    QTest::keyClick(m_window, Qt::Key_Escape);
    Release(Viewport(), ItemPoint(RowOf('A'), 0.25));
    EXPECT_EQ(moved.count(), 0) << "a cancelled drag";
    Click(RowOf('B'));
    Click(RowOf('D'), Qt::ControlModifier);
    EXPECT_EQ(moved.count(), 0) << "clicks";

    BeginDrag(ItemPoint(RowOf('D')));
    Release(Viewport(), ItemPoint(RowOf('E'), 0.75));
    ASSERT_EQ(Order(), "ACEBD");
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.takeFirst(), QVariantList({3, 2}));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(Order(), "BDACE");
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.takeFirst(), QVariantList({0, 2}));
}

// The list drags on its own, in a window of its own, over nothing but its model; F2 and a
// double-click ask for the current or the clicked row's rename and rename nothing themselves.
TEST(ReorderListViewTest, DragsAndAsksRenamesWithoutTheDialog) {
    std::vector<ReorderEntry> entries;
    for (const QString& path : kFivePaths) {
        entries.push_back({path, "stored " + path, "Axe-Fx II"});
    }
    ReorderListModel model(std::move(entries), 128, 0);
    CReorderListView view(&model);
    QSignalSpy renames(&view, &CReorderListView::RenameAsked);
    view.resize(400, 300);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QWindow* window = view.windowHandle();
    const auto at = [&](int row, double down) {
        const QRect rect = view.visualRect(model.index(row));
        return view.viewport()->mapTo(
            &view, QPoint(rect.center().x(), rect.top() + static_cast<int>(down * rect.height())));
    };

    view.SelectBlock(RowOf('C'), RowOf('D'), RowOf('C'));
    const QPoint grab = at(RowOf('C'), 0.5);
    QTest::mousePress(window, Qt::LeftButton, {}, grab);
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(window, grab + QPoint(0, step * QApplication::startDragDistance()));
    }
    ASSERT_NE(view.DragImage(), nullptr) << "no drag began";
    const QPoint drop = at(RowOf('A'), 0.25);
    QTest::mouseMove(window, drop);
    QTest::mouseRelease(window, Qt::LeftButton, {}, drop);
    EXPECT_EQ(view.DragImage(), nullptr);
    EXPECT_EQ(model.Paths(), QStringList({kFivePaths[2], kFivePaths[3], kFivePaths[0],
                                          kFivePaths[1], kFivePaths[4]}));
    EXPECT_EQ(view.SelectedRows(), (std::vector<int>{0, 1}));

    QTest::keyClick(window, Qt::Key_F2);
    QTest::mouseDClick(window, Qt::LeftButton, {}, at(3, 0.5));
    ASSERT_EQ(renames.count(), 2);
    EXPECT_EQ(renames.at(0), QVariantList({0}));
    EXPECT_EQ(renames.at(1), QVariantList({3}));
    EXPECT_TRUE(model.BankNames().isEmpty());
}

} // namespace
