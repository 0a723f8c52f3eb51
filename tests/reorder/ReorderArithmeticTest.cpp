/*
 * Checks the list-reordering arithmetic apart from any widget: turning a point over a row into a
 * drop position, moving every selected item as one block, the targets for key moves and for the
 * end of a bank, slot labels and counts, auto-scroll steps, window fitting and block placement.
 * Most tests are tables of cases fed through gtest value parameters. The items' names all start
 * with different letters, so each list state can be written and compared as a short string such as
 * "ACBDE". Every move test also checks that each item's path still matches its label.
 */
#include "reorder/ReorderArithmetic.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using reorder::BlockMove;
using reorder::DropPosition;
using reorder::ReorderItem;

// The five items Amp, Bass, Clean, Drive, Echo, written in the tables by their first letters:
// "BD" is Bass and Drive, "BDACE" the order Bass, Drive, Amp, Clean, Echo.
const std::vector<QString> kNames = {"Amp", "Bass", "Clean", "Drive", "Echo"};

// The path depends only on the name, so a test can rebuild an item's expected data from its text
// after any move.
QString PathOf(const QString& name) {
    return "/presets/" + name + ".syx";
}

// An item is selected when the first letter of its name occurs in `selected`: "BD" selects Bass
// and Drive, and "" selects none.
std::vector<ReorderItem> FiveItems(const std::string& selected) {
    std::vector<ReorderItem> items;
    for (const QString& name : kNames) {
        const bool isSelected = selected.find(name.front().toLatin1()) != std::string::npos;
        items.push_back({name, PathOf(name), isSelected, {}});
    }
    return items;
}

// Gives the current order as first letters, e.g. "ACBDE" once Clean has moved up past Bass.
std::string OrderOf(const std::vector<ReorderItem>& items) {
    std::string order;
    for (const ReorderItem& item : items) {
        order += item.text.front().toLatin1();
    }
    return order;
}

// Letters of the selected items in list order, so the result does not depend on the order of
// letters in a case's `selected` string.
std::string SelectionOf(const std::vector<ReorderItem>& items) {
    std::string selection;
    for (const ReorderItem& item : items) {
        if (item.selected) {
            selection += item.text.front().toLatin1();
        }
    }
    return selection;
}

// The path must travel with its label, or OK would write the wrong preset into the slot.
void ExpectDataFollowsText(const std::vector<ReorderItem>& items) {
    for (const ReorderItem& item : items) {
        EXPECT_EQ(item.data, PathOf(item.text)) << item.text.toStdString();
    }
}

// The case's name becomes the test's suffix, so names within one suite must be unique and made
// only of letters, digits and underscores.
template <typename Row> std::string RowName(const testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

// Item i of the list covers the rows 20 * i to 20 * i + 19; its middle is row 20 * i + 10.
constexpr int kItemHeight = 20;

struct DropCase {
    const char* name;
    const char* selected; // before the drop
    int hit;              // item under the point, -1 for none
    int y;                // row of the point
    const char* order;    // after the drop
    const char* selectedAfter;
    int target; // what the drop leaves as the drop target
};

class DropTest : public testing::TestWithParam<DropCase> {};

TEST_P(DropTest, MovesSelectionAsOneBlock) {
    const DropCase& c = GetParam();
    std::vector<ReorderItem> items = FiveItems(c.selected);
    // The hit item gets the band of rows 20 * hit to 20 * hit + 20. In "GapOnLowerHalfOfFirst" the
    // band is 0 to 20 and row 17 lies past the middle 10, so the block goes after Amp and the
    // order becomes "ABDCE". With hit -1 the band is -20 to 0, and the cases pair it with a point
    // below the list.
    const int top = c.hit * kItemHeight;
    const DropPosition at = reorder::DropPositionAt(c.hit, c.y, top, top + kItemHeight);

    // The returned target is the old target's index once the block has left. In
    // "GapOnUpperHalfOfLast" Bass and Drive both leave from above Echo, so Echo falls from index 4
    // to 2. In "GapAroundTargetOnLowerHalf" only Bass is above Clean, so Clean falls from 2 to 1.
    const int target = reorder::MoveSelection(items, at);

    EXPECT_EQ(OrderOf(items), c.order);
    EXPECT_EQ(SelectionOf(items), c.selectedAfter);
    EXPECT_EQ(target, c.target);
    ExpectDataFollowsText(items);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FiveItems, DropTest, testing::Values(
    DropCase{"GapOnUpperHalfOfFirst",          "BD", 0,   3, "BDACE", "BD", 0},
    DropCase{"GapOnLowerHalfOfFirst",          "BD", 0,  17, "ABDCE", "BD", 0},
    DropCase{"GapOnUpperHalfOfLast",           "BD", 4,  83, "ACBDE", "BD", 2},
    DropCase{"GapOnLowerHalfOfLast",           "BD", 4,  97, "ACEBD", "BD", 2},
    DropCase{"GapAroundTargetOnLowerHalf",     "BD", 2,  57, "ACBDE", "BD", 1},
    DropCase{"GapBelowLastItem",               "BD", -1, 150, "ACEBD", "BD", -1},
    DropCase{"PairOnUpperHalfOfOwnSecond",     "BC", 2,  43, "ABCDE", "BC", 1},
    DropCase{"PairOnLowerHalfOfOwnSecond",     "BC", 2,  57, "ADBCE", "BC", 1},
    DropCase{"SingleOnUpperHalfOfItself",      "C",  2,  43, "ABCDE", "C",  2},
    DropCase{"SingleOnLowerHalfOfItself",      "C",  2,  57, "ABDCE", "C",  2},
    DropCase{"LastOnLowerHalfOfItselfAppends", "E",  4,  97, "ABCDE", "E",  4},
    DropCase{"ExactlyOnMiddleGoesBefore",      "BD", 0,  10, "BDACE", "BD", 0},
    DropCase{"JustBelowMiddleGoesAfter",       "BD", 0,  11, "ABDCE", "BD", 0},
    DropCase{"NothingSelectedMovesNothing",    "",   2,  57, "ABCDE", "",   2},
    DropCase{"NothingSelectedBelowLastItem",   "",   -1, 150, "ABCDE", "",  -1}),
    RowName<DropCase>);
// clang-format on

struct DropPositionCase {
    const char* name;
    int hit, y, top, bottom;
    int target;
    bool insertAfter;
};

class DropPositionTest : public testing::TestWithParam<DropPositionCase> {};

TEST_P(DropPositionTest, SplitsTargetAtItsMiddle) {
    const DropPositionCase& c = GetParam();
    // The cases pin the middle: for rows 0 to 17 it is row 8, and for rows -17 to 0 it is row -8,
    // not -9. A point on the middle stays before the item, and one row lower goes after it. With
    // no item under the point, the target is -1 whatever the row.
    const DropPosition at = reorder::DropPositionAt(c.hit, c.y, c.top, c.bottom);
    EXPECT_EQ(at.target, c.target);
    EXPECT_EQ(at.insertAfter, c.insertAfter);
}

// An item scrolled partly above the list has negative rows; its middle still rounds toward zero.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, DropPositionTest, testing::Values(
    DropPositionCase{"NoItem",                 -1,  30,   0, 20, -1, false},
    DropPositionCase{"OddHeightOnMiddle",       3,   8,   0, 17,  3, false},
    DropPositionCase{"OddHeightBelowMiddle",    3,   9,   0, 17,  3, true},
    DropPositionCase{"NegativeRowsOnMiddle",    0,  -8, -17,  0,  0, false},
    DropPositionCase{"NegativeRowsBelowMiddle", 0,  -7, -17,  0,  0, true}),
    RowName<DropPositionCase>);
// clang-format on

struct KeyMoveCase {
    const char* name;
    const char* selected;
    BlockMove move;
    const char* order;
    const char* selectedAfter;
};

class KeyMoveTest : public testing::TestWithParam<KeyMoveCase> {};

TEST_P(KeyMoveTest, MovesSelectionAsOneBlock) {
    const KeyMoveCase& c = GetParam();
    std::vector<ReorderItem> items = FiveItems(c.selected);

    // Key moves use the same MoveSelection as drops; BlockMoveTarget only picks the drop position.
    // A move closes gaps: with Bass and Drive selected, Up gives "BDACE" because the block lands
    // one row above its first item, and Down gives "ACEBD" because it ends one row below its last.
    // A block already at the top still gathers, so "AC" with Up gives "ACBDE".
    reorder::MoveSelection(items, reorder::BlockMoveTarget(items, c.move));

    EXPECT_EQ(OrderOf(items), c.order);
    EXPECT_EQ(SelectionOf(items), c.selectedAfter);
    ExpectDataFollowsText(items);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FiveItems, KeyMoveTest, testing::Values(
    KeyMoveCase{"UpOnePlace",            "C",  BlockMove::Up,       "ACBDE", "C"},
    KeyMoveCase{"UpClosesGap",           "BD", BlockMove::Up,       "BDACE", "BD"},
    KeyMoveCase{"UpStaysAtTop",          "AB", BlockMove::Up,       "ABCDE", "AB"},
    KeyMoveCase{"UpAtTopClosesGap",      "AC", BlockMove::Up,       "ACBDE", "AC"},
    KeyMoveCase{"DownOnePlace",          "C",  BlockMove::Down,     "ABDCE", "C"},
    KeyMoveCase{"DownClosesGap",         "BD", BlockMove::Down,     "ACEBD", "BD"},
    KeyMoveCase{"DownStaysAtBottom",     "DE", BlockMove::Down,     "ABCDE", "DE"},
    KeyMoveCase{"DownAtBottomClosesGap", "CE", BlockMove::Down,     "ABDCE", "CE"},
    KeyMoveCase{"ToTop",                 "CE", BlockMove::ToTop,    "CEABD", "CE"},
    KeyMoveCase{"ToBottom",              "AC", BlockMove::ToBottom, "BDEAC", "AC"},
    KeyMoveCase{"UpWithNothingSelected", "",   BlockMove::Up,       "ABCDE", ""},
    KeyMoveCase{"ToBottomWithNothing",   "",   BlockMove::ToBottom, "ABCDE", ""}),
    RowName<KeyMoveCase>);
// clang-format on

// Seven items of a bank of five slotCount: Amp..Echo are in the bank, Fuzz and Gate past it.
std::vector<ReorderItem> SevenItems(const std::string& selected) {
    std::vector<ReorderItem> items;
    for (const QString name : {"Amp", "Bass", "Clean", "Drive", "Echo", "Fuzz", "Gate"}) {
        const bool isSelected = selected.find(name.front().toLatin1()) != std::string::npos;
        items.push_back({name, PathOf(name), isSelected, {}});
    }
    return items;
}

struct EndOfBankCase {
    const char* name;
    const char* selected;
    int slotCount;
    const char* order;
};

class EndOfBankTest : public testing::TestWithParam<EndOfBankCase> {};

TEST_P(EndOfBankTest, PutsTheBlockInTheLastSlots) {
    const EndOfBankCase& c = GetParam();
    std::vector<ReorderItem> items = SevenItems(c.selected);

    // The target makes the block end in slot slotCount - 1. With five slots, "G" lands in slot 4
    // and pushes Echo past the bank ("ABCDGEF"). "EF", straddling the edge, ends in slot 4 and so
    // takes slots 3 and 4 ("ABCEFDG"). A block of three in a bank of two starts at 0 instead. With
    // a bank of nine, longer than the list, the block goes to the end.
    reorder::MoveSelection(items, reorder::EndOfBankTarget(items, c.slotCount));

    EXPECT_EQ(OrderOf(items), c.order);
    // The selection is expected unchanged because each case lists its letters in list order and
    // the block keeps its inner order.
    EXPECT_EQ(SelectionOf(items), c.selected);
    ExpectDataFollowsText(items);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SevenItems, EndOfBankTest, testing::Values(
    EndOfBankCase{"FromPastTheBankPushesTheLastOut",  "G",  5, "ABCDGEF"},
    EndOfBankCase{"TwoFromPastTheBankPushTwoOut",     "FG", 5, "ABCFGDE"},
    EndOfBankCase{"FromInsideTheBankStaysInside",     "B",  5, "ACDEBFG"},
    EndOfBankCase{"StraddlingBlockEndsAtTheLastSlot", "EF", 5, "ABCEFDG"},
    EndOfBankCase{"GapsCloseUp",                      "AG", 5, "BCDAGEF"},
    EndOfBankCase{"BlockLongerThanTheBankStartsAt0",  "BDF", 2, "BDFACEG"},
    EndOfBankCase{"BankLongerThanTheListAppends",     "B",  9, "ACDEFGB"},
    EndOfBankCase{"NothingSelectedMovesNothing",      "",   5, "ABCDEFG"}),
    RowName<EndOfBankCase>);
// clang-format on

TEST(SlotTest, LabelsCarryTheBankLetterAndThreeDigitsInTheBankOnly) {
    struct Row {
        int bank, row, slotCount;
        const char* label;
    };
    // clang-format off
    const Row rows[] = {
        {0,   0, 128, "A000"},
        {0,   7, 128, "A007"},
        {0, 127, 128, "A127"},
        {1,  42, 128, "B042"},
        {2, 127, 128, "C127"},
        {5,   0, 128, "F000"},
        {0, 128, 128, ""},     // past the last slot
        {1, 300, 128, ""},
        {0,  -1, 128, ""},
        {0,   0,   0, ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(reorder::SlotLabel(row.bank, row.row, row.slotCount), row.label)
            << row.bank << " " << row.row << " " << row.slotCount;
    }
}

TEST(SlotTest, TheDividerSitsAboveTheFirstRowPastTheSlotsOnlyWhenThereIsOne) {
    // clang-format off
    const struct { int count, slotCount, divider; } rows[] = {
        {  0, 128,  -1},
        {127, 128,  -1},
        {128, 128,  -1},
        {129, 128, 128},
        {300, 128, 128},
        {  3,   0,   0},
    };
    // clang-format on
    for (const auto& row : rows) {
        // The divider row is slotCount only when there are more items than slots (129 items in 128
        // slots give 128). At 128 items or fewer it is -1, and three items in zero slots put it at
        // row 0.
        EXPECT_EQ(reorder::DividerRow(row.count, row.slotCount), row.divider) << row.count;
    }
}

TEST(SlotTest, SlotUseCountsTakenFreeAndLeftOut) {
    // clang-format off
    const struct { int count, slotCount, taken, free, leftOut; } rows[] = {
        {  0, 128,   0, 128,   0},
        {  6, 128,   6, 122,   0},
        {127, 128, 127,   1,   0},
        {128, 128, 128,   0,   0},
        {130, 128, 128,   0,   2},
    };
    // clang-format on
    for (const auto& row : rows) {
        // Every row fits taken = min(count, slotCount), free = slotCount - taken and leftOut =
        // count - taken: 130 items in 128 slots give 128, 0 and 2.
        const reorder::SlotUse use = reorder::SlotUseOf(row.count, row.slotCount);
        EXPECT_EQ(use.taken, row.taken) << row.count;
        EXPECT_EQ(use.free, row.free) << row.count;
        EXPECT_EQ(use.leftOut, row.leftOut) << row.count;
    }
}

struct AutoScrollCase {
    const char* name;
    int pos, length, margin, maxStep;
    int step;
};

class AutoScrollTest : public testing::TestWithParam<AutoScrollCase> {};

TEST_P(AutoScrollTest, ScrollsTowardTheNearEdgeFasterCloserToIt) {
    const AutoScrollCase& c = GetParam();
    // The rows fix the shape. In the left zone, rows 0 to 19, the step grows toward the edge: -5
    // at row 10 and -10 at row 0. It never falls below one inside a zone, since row 19 gives -1.
    // The right zone is rows 380 to 399. A point up to one margin past the view scrolls at full
    // speed, and one row further gives 0. A view of 10, shorter than two margins, splits into
    // zones of 5, so row 5 already scrolls right by 2.
    EXPECT_EQ(reorder::AutoScrollStep(c.pos, c.length, c.margin, c.maxStep), c.step);
}

// A view 400 long, zones 20 deep, at most 10 a step.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, AutoScrollTest, testing::Values(
    AutoScrollCase{"Middle",                  200, 400, 20, 10,   0},
    AutoScrollCase{"JustInsideTheLeftZone",    19, 400, 20, 10,  -1},
    AutoScrollCase{"HalfwayIntoTheLeftZone",   10, 400, 20, 10,  -5},
    AutoScrollCase{"LeftEdge",                  0, 400, 20, 10, -10},
    AutoScrollCase{"LeftOfTheView",            -5, 400, 20, 10, -10},
    AutoScrollCase{"TooFarLeft",              -21, 400, 20, 10,   0},
    AutoScrollCase{"JustOutsideTheRightZone", 379, 400, 20, 10,   0},
    AutoScrollCase{"JustInsideTheRightZone",  380, 400, 20, 10,   1},
    AutoScrollCase{"RightEdge",               399, 400, 20, 10,  10},
    AutoScrollCase{"RightOfTheView",          410, 400, 20, 10,  10},
    AutoScrollCase{"TooFarRight",             420, 400, 20, 10,   0},
    AutoScrollCase{"NarrowViewHalvesTheZone",   0,  10, 20, 10, -10},
    AutoScrollCase{"NarrowViewMiddleIsRight",   5,  10, 20, 10,   2},
    AutoScrollCase{"EmptyView",                 0,   0, 20, 10,   0},
    AutoScrollCase{"NoMargin",                  0, 400,  0, 10,   0}),
    RowName<AutoScrollCase>);
// clang-format on

struct FitCase {
    const char* name;
    QRect available;
    QMargins frame;
    QSize preferred, minimum;
    QPoint centre;
    QRect client;
};

class FitWindowTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitWindowTest, KeepsTheFrameInsideTheAvailableArea) {
    const FitCase& c = GetParam();
    // The frame, not the client, is centred and kept inside. In "FitsAsItIsCentred" the frame is
    // 608 x 434, and QRect's centring puts its top left at 683 - 303 = 380 and 368 - 216 = 152, so
    // the client starts at 384, 182. "TooTallShrinksToTheArea" clips the frame to 736 rows,
    // leaving a client 702 high at row 30. "OffTheRightMovesLeft" puts the frame's right edge at
    // 1366, so the client starts at 1366 - 608 + 4 = 762.
    const QRect client = reorder::FitWindow(c.available, c.frame, c.preferred, c.minimum, c.centre);
    EXPECT_EQ(client, c.client);
    // When the minimum cannot fit, the frame cannot lie inside the area, and the client just keeps
    // the area's top left inside the margins, as in "MinimumWinsKeepingTopLeft".
    if (c.minimum.width() <= c.available.width() && c.minimum.height() <= c.available.height()) {
        EXPECT_TRUE(c.available.contains(client.marginsAdded(c.frame)));
    }
}

// A laptop screen of 1366 x 768 with a panel of 32 at the bottom, a frame with a 30-high title.
// An even size centres one pixel right of and below the middle, as QRect does.
const QRect kLaptop(0, 0, 1366, 736);
const QMargins kFrame(4, 30, 4, 4);
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, FitWindowTest, testing::Values(
    FitCase{"FitsAsItIsCentred",       kLaptop, kFrame, {600, 400}, {100, 100}, {683, 368},
            QRect(384, 182, 600, 400)},
    FitCase{"TooTallShrinksToTheArea", kLaptop, kFrame, {900, 900}, {100, 100}, {683, 368},
            QRect(234, 30, 900, 702)},
    FitCase{"OffTheRightMovesLeft",    kLaptop, kFrame, {600, 400}, {100, 100}, {1300, 368},
            QRect(762, 182, 600, 400)},
    FitCase{"OffTheTopMovesDown",      kLaptop, kFrame, {600, 400}, {100, 100}, {683, 0},
            QRect(384, 30, 600, 400)},
    FitCase{"AreaNotAtTheOrigin",      QRect(1366, 24, 800, 600), QMargins(), {900, 500},
            {100, 100}, {1766, 324}, QRect(1366, 75, 800, 500)},
    FitCase{"MinimumWinsKeepingTopLeft", QRect(0, 0, 300, 200), kFrame, {600, 400}, {400, 300},
            {150, 100}, QRect(4, 30, 400, 300)}),
    RowName<FitCase>);
// clang-format on

// Where a block of rows lands among five, before anything moves: the row of its first item, and
// the target as it stands once the block is out.
TEST(PlaceBlockTest, GivesTheBlocksFirstRowAndTheTargetLeft) {
    struct Row {
        const char* name;
        std::vector<int> rows;
        DropPosition at;
        int firstRow;
        int target;
    };
    // clang-format off
    const Row rows[] = {
        {"before the first",          {1, 3},    {0, false},       0, 0},
        {"after the first",           {1, 3},    {0, true},        1, 0},
        {"after the last",            {1, 3},    {4, true},        3, 2},
        {"to the end",                {1, 3},    {-1, false},      3, -1},
        {"any negative is the end",   {0},       {-7, true},       4, -7},
        {"onto itself, after",        {1, 2},    {2, true},        2, 1},
        {"the last after itself",     {4},       {4, true},        4, 4},
        {"far past the end",          {0},       {INT_MAX, true},  4, INT_MAX - 1},
        {"all of them",               {0, 1, 2, 3, 4}, {3, true},  0, 0},
        {"nothing selected",          {},        {3, true},        0, 3},
    };
    // clang-format on
    for (const Row& row : rows) {
        // PlaceBlock works on row numbers of a five-row list, before anything moves. Rows 1 and 3
        // dropped after row 4 fill the last two rows, so the first row is 3, and row 4 becomes row
        // 2 once two rows above it leave. A negative target means the end and comes back
        // unchanged. INT_MAX also puts the block last and loses one for the single row above it.
        // With nothing selected the first row is 0 and the target stays.
        const reorder::BlockPlacement placement = reorder::PlaceBlock(5, row.rows, row.at);
        EXPECT_EQ(placement.firstRow, row.firstRow) << row.name;
        EXPECT_EQ(placement.target, row.target) << row.name;
    }
}

} // namespace
