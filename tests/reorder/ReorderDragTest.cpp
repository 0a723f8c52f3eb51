// Reordering in the Reorder dialog as the user does it: clicks, Ctrl+clicks, a press on the
// selection, moves, a release; and the Ctrl+arrow keys. Every event goes through the dialog's
// window, as the platform delivers it, so the mouse grab decides who gets it.
#include "reorder/CBankReorderDlg.h"
#include "reorder/DragImageWindow.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The five items Amp, Bass, Clean, Drive, Echo, written by their first letters: "BD" is Bass
// and Drive, "BDACE" the order Bass, Drive, Amp, Clean, Echo.
const QStringList kFivePaths = {"/presets/Amp.syx", "/presets/live/Bass.syx", "/presets/Clean.syx",
                                "/presets/Drive.syx", "/presets/studio/Echo.syx"};

int RowOf(char letter) {
    return static_cast<int>(QByteArray("ABCDE").indexOf(letter));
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

// The dialog with the five items, shown and active. Public, so that tables of lambdas can drive it.
class ReorderDragTest : public testing::Test {
public:
    void Open(const QStringList& paths) {
        m_paths = paths;
        m_dialog = std::make_unique<CBankReorderDlg>(&m_paths);
        m_dialog->show();
        m_dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
        m_window = m_dialog->windowHandle();
    }
    void SetUp() override { Open(kFivePaths); }

    QListWidget& List() const { return m_dialog->PresetList(); }
    QWidget& Viewport() const { return *List().viewport(); }
    QPushButton& Button(const char* name) const { return *m_dialog->findChild<QPushButton*>(name); }

    // A point of item `row`, `down` of the way from its top to its bottom, in the viewport.
    QPoint ItemPoint(int row, double down = 0.5) const {
        const QRect rect = List().visualItemRect(List().item(row));
        return {rect.center().x(), rect.top() + static_cast<int>(down * rect.height())};
    }
    // Below the last item of the first column: list area without an item.
    QPoint EmptyListPoint() const {
        const QRect last = List().visualItemRect(List().item(List().count() - 1));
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
        for (int row = 0; row < List().count(); ++row) {
            order += List().item(row)->text().front().toLatin1();
        }
        return order;
    }
    std::string Selection() const {
        std::string selection;
        for (int row = 0; row < List().count(); ++row) {
            if (List().item(row)->isSelected()) {
                selection += List().item(row)->text().front().toLatin1();
            }
        }
        return selection;
    }
    std::vector<int> HighlightedRows() const {
        std::vector<int> rows;
        for (int row = 0; row < List().count(); ++row) {
            if (List().item(row)->data(CBankReorderDlg::kDropHighlightRole).toBool()) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    static bool DragImageOnScreen() {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
            return window->objectName() == "dragImage" && window->isVisible();
        });
    }
    // A drag that is over leaves no grab and no picture behind.
    void ExpectNoDrag() const {
        EXPECT_EQ(m_dialog->DragImage(), nullptr);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(DragImageOnScreen());
    }

    QStringList m_paths;
    std::unique_ptr<CBankReorderDlg> m_dialog;
    QWindow* m_window = nullptr;
    QPoint m_cursor;
};

// Paths follow their labels: each item's path is the one its name came from.
void ExpectPathsFollowTexts(const QListWidget& list) {
    for (int row = 0; row < list.count(); ++row) {
        const QString path = list.item(row)->data(CBankReorderDlg::kPathRole).toString();
        EXPECT_EQ(CBankReorderDlg::ItemText(path), list.item(row)->text()) << row;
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
    ASSERT_NE(m_dialog->DragImage(), nullptr) << "no drag began";
    // Pressing on a selected item kept the others selected.
    EXPECT_EQ(Selection(), c.selected);
    Release(Viewport(), c.dropOn != 0 ? ItemPoint(RowOf(c.dropOn), c.down) : EmptyListPoint());

    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(Selection(), c.selectedAfter);
    EXPECT_EQ(m_dialog->DropTarget(), c.target);
    EXPECT_TRUE(HighlightedRows().empty());
    ASSERT_NE(List().currentItem(), nullptr);
    EXPECT_TRUE(List().currentItem()->isSelected());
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
    EXPECT_EQ(m_paths, QStringList({kFivePaths[1], kFivePaths[3], kFivePaths[0], kFivePaths[2],
                                    kFivePaths[4]}));
}

TEST_F(ReorderDragTest, TheHighlightFollowsTheCursorOverItemsOnly) {
    SelectByClicks("BD");
    BeginDrag(ItemPoint(RowOf('D')));
    MoveTo(Viewport(), ItemPoint(RowOf('C')));
    EXPECT_EQ(HighlightedRows(), std::vector<int>{RowOf('C')});
    EXPECT_EQ(m_dialog->DropTarget(), RowOf('C'));

    MoveTo(Viewport(), ItemPoint(RowOf('A')));
    EXPECT_EQ(HighlightedRows(), std::vector<int>{RowOf('A')});
    // Off the list the highlight stays where it was.
    MoveTo(Button("cancelButton"), {10, 5}, 1);
    EXPECT_EQ(HighlightedRows(), std::vector<int>{RowOf('A')});
    EXPECT_EQ(m_dialog->DropTarget(), RowOf('A'));

    MoveTo(Viewport(), EmptyListPoint());
    EXPECT_TRUE(HighlightedRows().empty());
    EXPECT_EQ(m_dialog->DropTarget(), -1);
    Release(Viewport(), EmptyListPoint());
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
        {"between list and buttons", nullptr,                 {list.left() + 5, list.bottom() + 4}},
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
        // The last target keeps its mark until a later drag moves over the list.
        EXPECT_EQ(m_dialog->DropTarget(), RowOf('A')) << place.name;
        EXPECT_EQ(HighlightedRows(), std::vector<int>{RowOf('A')}) << place.name;
        ExpectNoDrag();
    }
    EXPECT_EQ(m_paths, kFivePaths);
}

TEST_F(ReorderDragTest, TheDragImageShowsTheSelectedItemsAtTheirPlacesHeldAtTheGrabPoint) {
    SelectByClicks("BD");
    const QRect bass = List().visualItemRect(List().item(RowOf('B')));
    const QRect clean = List().visualItemRect(List().item(RowOf('C')));
    const QRect drive = List().visualItemRect(List().item(RowOf('D')));
    const QRect bounds = bass.united(drive);
    const QPoint grab = ItemPoint(RowOf('D'), 0.3);
    BeginDrag(grab);
    MoveTo(*m_dialog, {20, 20});

    const DragImageWindow* image = m_dialog->DragImage();
    ASSERT_NE(image, nullptr);
    const DragPicture& picture = image->Picture();
    ASSERT_FALSE(picture.pixmap.isNull());
    EXPECT_EQ(picture.pixmap.deviceIndependentSize().toSize(), bounds.size());
    EXPECT_EQ(picture.hotSpot, grab - bounds.topLeft());
    // The point grabbed stays under the cursor.
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->geometry().topLeft(), m_dialog->mapToGlobal(QPoint(20, 20)) - picture.hotSpot);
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
    ASSERT_NE(m_dialog->DragImage(), nullptr);
    EXPECT_TRUE(m_dialog->DragImage()->Picture().pixmap.isNull());
    EXPECT_FALSE(DragImageOnScreen());
    MoveTo(Viewport(), ItemPoint(RowOf('D'), 0.75));
    EXPECT_EQ(HighlightedRows(), std::vector<int>{RowOf('D')});
    Release(Viewport(), ItemPoint(RowOf('D'), 0.75));

    EXPECT_EQ(Order(), "ABCDE");
    EXPECT_EQ(Selection(), "");
    EXPECT_TRUE(HighlightedRows().empty());
    EXPECT_EQ(m_dialog->DropTarget(), RowOf('D'));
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
        EXPECT_EQ(m_paths, kFivePaths) << way.name;
        ExpectNoDrag();
    }
}

TEST_F(ReorderDragTest, ItemsScrolledOutOfViewMoveWithTheRest) {
    Open(LongNamedPaths(128));
    Click(0);
    List().scrollToItem(List().item(127));
    Click(127, Qt::ControlModifier);
    List().scrollToItem(List().item(0));
    const QRect last = List().visualItemRect(List().item(127));
    ASSERT_FALSE(Viewport().rect().intersects(last)) << "item 127 should be out of view";
    const QRect bounds = List().visualItemRect(List().item(0)).united(last);

    BeginDrag(ItemPoint(0));
    const DragPicture& picture = m_dialog->DragImage()->Picture();
    EXPECT_EQ(picture.pixmap.deviceIndependentSize().toSize(), bounds.size());
    Release(Viewport(), ItemPoint(3, 0.25));

    QStringList expected = LongNamedPaths(128);
    expected.move(127, 3);
    expected.move(0, 2);
    for (int row = 0; row < 128; ++row) {
        EXPECT_EQ(List().item(row)->data(CBankReorderDlg::kPathRole).toString(), expected[row])
            << row;
        EXPECT_EQ(List().item(row)->isSelected(), row == 2 || row == 3) << row;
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
    ASSERT_NE(List().currentItem(), nullptr);
    EXPECT_TRUE(List().currentItem()->isSelected());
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
    ASSERT_TRUE(List().item(127)->isSelected());
    EXPECT_TRUE(Viewport().rect().contains(List().visualItemRect(List().item(127))));

    QTest::keyClick(m_window, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(List().item(126)->isSelected());
    EXPECT_TRUE(Viewport().rect().contains(List().visualItemRect(List().item(126))));

    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(List().item(0)->isSelected());
    EXPECT_TRUE(Viewport().rect().contains(List().visualItemRect(List().item(0))));
    EXPECT_EQ(List().item(0)->data(CBankReorderDlg::kPathRole).toString(), LongNamedPaths(2)[1]);
}

} // namespace
