#include "reorder/ReorderArithmetic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using reorder::BlockMove;
using reorder::DropPosition;
using reorder::ReorderItem;

// The five items Amp, Bass, Clean, Drive, Echo, written in the tables by their first letters:
// "BD" is Bass and Drive, "BDACE" the order Bass, Drive, Amp, Clean, Echo.
const std::vector<QString> kNames = {"Amp", "Bass", "Clean", "Drive", "Echo"};

QString PathOf(const QString& name) {
    return "/presets/" + name + ".syx";
}

std::vector<ReorderItem> FiveItems(const std::string& selected) {
    std::vector<ReorderItem> items;
    for (const QString& name : kNames) {
        const bool isSelected = selected.find(name.front().toLatin1()) != std::string::npos;
        items.push_back({name, PathOf(name), isSelected});
    }
    return items;
}

std::string OrderOf(const std::vector<ReorderItem>& items) {
    std::string order;
    for (const ReorderItem& item : items) {
        order += item.text.front().toLatin1();
    }
    return order;
}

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
    const int top = c.hit * kItemHeight;
    const DropPosition at = reorder::DropPositionAt(c.hit, c.y, top, top + kItemHeight);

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

} // namespace
