// The comparison's rows as the table the app shows: slot labels, names, the nothing held, and
// which rows change.
#include "unit/SlotComparisonModel.h"

#include <gtest/gtest.h>

namespace {

// Three rows: a slot whose name changes, one that stays the same, and an empty slot the file would
// fill.
SlotComparisonModel ThreeRows() {
    return SlotComparisonModel({
        {.number = 128 + 5,
         .presetIndex = 5,
         .same = false,
         .held = true,
         .heldName = "Unit B005",
         .fileName = "New B005"},
        {.number = 128 + 6,
         .presetIndex = 6,
         .same = true,
         .held = true,
         .heldName = "Unit B006",
         .fileName = "Unit B006"},
        {.number = 5 * 128 + 127,
         .presetIndex = 7,
         .same = false,
         .held = false,
         .heldName = "",
         .fileName = "Lead \xE9"},
    });
}

// Reads a cell's text through data with the default role, which is the text the table shows.
QString Text(const SlotComparisonModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

TEST(SlotComparisonModel, EachRowNamesTheSlotWhatIsHeldAndWhatComes) {
    const SlotComparisonModel model = ThreeRows();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    // The slot label comes from number: 133 = 1×128 + 5 gives bank B and slot 005, and 767 = 5×128
    // + 127 gives F127. A row with held false shows "(nothing)", and the file name byte 0xE9 must
    // come out as U+00E9, so file names are read as Latin-1.
    const char* const expected[3][3] = {
        {"B005", "Unit B005", "New B005"},
        {"B006", "Unit B006", "Unit B006"},
        {"F127", "(nothing)", "Lead \u00E9"},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Text(model, row, column), QString::fromUtf8(expected[row][column]))
                << row << ", " << column;
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Slot");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "On the Unit Now");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "From the File");
    // A table has no children.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    // Asking one past the last row yields an invalid QVariant, not a default or repeated cell.
    EXPECT_FALSE(model.data(model.index(3, 0)).isValid());
}

TEST(SlotComparisonModel, RowsThatChangeAreMarkedAndCounted) {
    const SlotComparisonModel model = ThreeRows();
    // ChangesRole answers the same for every column of a row. Rows 0 and 2 have same false and are
    // marked, and row 1 is not, whether or not its slot is held.
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(model.data(model.index(0, column), SlotComparisonModel::ChangesRole).toBool());
        EXPECT_FALSE(model.data(model.index(1, column), SlotComparisonModel::ChangesRole).toBool());
        EXPECT_TRUE(model.data(model.index(2, column), SlotComparisonModel::ChangesRole).toBool());
    }
    // ChangedCount counts the rows whose same is false, here 2 of 3. A model with no rows counts
    // 0.
    EXPECT_EQ(model.ChangedCount(), 2);
    EXPECT_EQ(SlotComparisonModel({}).ChangedCount(), 0);
}

} // namespace
