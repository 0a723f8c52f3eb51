// The model under the Reorder list, without a dialog: what its rows say through their roles, how
// blocks move (and that the rows a view holds on to go with their presets), the bank choice and
// the drop mark. Qt's own model tester watches every change.
#include "reorder/ReorderListModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using reorder::DropPosition;

// The five presets Amp, Bass, Clean, Drive, Echo, written by their first letters: "BD" is Bass
// and Drive, "BDACE" the order Bass, Drive, Amp, Clean, Echo.
std::vector<ReorderEntry> FiveEntries() {
    // Only the path is filled in, and the other two fields stay empty. The rows still show Amp to
    // Echo (the bank test reads "Amp" from row 0), and their distinct first letters let Order and
    // Letters spell the list.
    std::vector<ReorderEntry> entries;
    for (const char* name : {"Amp", "Bass", "Clean", "Drive", "Echo"}) {
        entries.push_back({QStringLiteral("/presets/%1.syx").arg(name), {}, {}});
    }
    return entries;
}

// Turns letters into the rows the presets first stand at: "BD" gives {1, 3}. An empty string gives
// no rows, which is how the NothingSelected case passes an empty block.
std::vector<int> RowsOf(const std::string& letters) {
    std::vector<int> rows;
    for (const char letter : letters) {
        rows.push_back(letter - 'A');
    }
    return rows;
}

// Spells the current order from the first letter of each row's display text, so "ABCDE" is the
// untouched list. It can tell rows apart only because the five names start with different letters.
std::string Order(const ReorderListModel& model) {
    std::string order;
    for (int row = 0; row < model.rowCount(); ++row) {
        order += model.index(row).data().toString().front().toLatin1();
    }
    return order;
}

// Asks each persistent index for the row it points at now and spells the presets there. After a
// move this shows whether the index followed its preset or stayed at its old row number.
std::string Letters(const std::vector<QPersistentModelIndex>& indexes,
                    const ReorderListModel& model) {
    std::string letters;
    for (const QPersistentModelIndex& index : indexes) {
        letters += model.index(index.row()).data().toString().front().toLatin1();
    }
    return letters;
}

// A model with Qt's tester on it, which stops the suite at the first broken model rule.
struct TestedModel {
    // The model is declared before the tester, so it is built first and outlives the tester, which
    // is given a pointer to it. The defaults are 128 slots in bank 0, enough room for every preset
    // in these tests.
    explicit TestedModel(std::vector<ReorderEntry> entries, int slotCount = 128, int bank = 0)
        : model(std::move(entries), slotCount, bank),
          tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal) {}
    ReorderListModel model;
    QAbstractItemModelTester tester;
};

// Each entry gives the path, the name stored in the preset and the model. With two slots in bank
// 1, Lead and the odd name take B000 and B001, and Past falls outside the bank: no slot label, not
// in the bank, and the first row past it. The tooltip has a line only for the fields that are set.
// The display name is the file name without folder or extension.
TEST(ReorderListModelTest, RowsGiveTheNameSlotPathTooltipAndWhetherTheyAreInTheBank) {
    std::vector<ReorderEntry> entries = {
        {"/p/x/Lead.syx", "Stored Lead", "XL+"},
        {"/p/<b>odd & co.syx", "", "Axe-Fx II"},
        {"/p/Past.syx", "", ""},
    };
    TestedModel tested(entries, 2, 1);
    const ReorderListModel& model = tested.model;
    ASSERT_EQ(model.rowCount(), 3);
    struct Row {
        QString name;
        QString slot;
        bool inBank;
        QString tip;
    };
    // clang-format off
    const Row rows[] = {
        {"Lead",            "B000", true,  "<p style='white-space:pre'>Name in the preset: Stored Lead<br>"
                                               "Model: XL+<br>File: /p/x/Lead.syx</p>"},
        // A path is never read as markup.
        {"<b>odd & co",     "B001", true,  "<p style='white-space:pre'>Model: Axe-Fx II<br>"
                                               "File: /p/&lt;b&gt;odd &amp; co.syx</p>"},
        {"Past",            "",     false, "<p style='white-space:pre'>File: /p/Past.syx</p>"},
    };
    // clang-format on
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = model.index(row);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), rows[row].name) << row;
        EXPECT_EQ(index.data(ReorderListModel::PathRole).toString(),
                  entries[static_cast<size_t>(row)].path)
            << row;
        EXPECT_EQ(index.data(ReorderListModel::SlotLabelRole).toString(), rows[row].slot) << row;
        EXPECT_EQ(model.SlotLabel(row), rows[row].slot) << row;
        EXPECT_EQ(index.data(ReorderListModel::InBankRole).toBool(), rows[row].inBank) << row;
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), rows[row].tip) << row;
        // No drop mark has been set yet, so every row reads 0.
        EXPECT_EQ(index.data(ReorderListModel::DropMarkRole).toInt(), 0) << row;
        // IsFirstPastTheBank is static and is given only the index. Here only row 2 lies past the
        // two slots.
        EXPECT_EQ(ReorderListModel::IsFirstPastTheBank(index), row == 2) << row;
        // Selectable, not editable, no drag of Qt's own.
        EXPECT_EQ(model.flags(index),
                  Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren)
            << row;
    }
    // Paths gives every row's path in row order, the same paths the entries came in with.
    EXPECT_EQ(model.Paths(), QStringList({entries[0].path, entries[1].path, entries[2].path}));
}

// When the row count is at or under the slot count, no row is marked as the divider. Otherwise it
// is the row whose number equals the slot count, and a negative count acts like zero, putting the
// divider on row 0.
TEST(ReorderListModelTest, TheDividerSitsAboveTheFirstRowPastTheSlotsOnly) {
    struct Case {
        const char* name;
        int count;
        int slotCount;
        int dividerRow; // -1: none
    };
    // clang-format off
    const Case cases[] = {
        {"all in the bank",   5, 128, -1},
        {"exactly full",      5, 5,   -1},
        {"two past",          7, 5,    5},
        {"no slots at all",   3, 0,    0},
        {"negative slots",    3, -4,   0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Identical paths are enough here, since each case checks only where the divider falls.
        std::vector<ReorderEntry> entries(static_cast<size_t>(c.count), {"/p/x.syx", {}, {}});
        TestedModel tested(entries, c.slotCount);
        for (int row = 0; row < c.count; ++row) {
            EXPECT_EQ(ReorderListModel::IsFirstPastTheBank(tested.model.index(row)),
                      row == c.dividerRow)
                << c.name << " row " << row;
        }
    }
}

// The expected result of a block move: the order afterwards, firstRow where the block's first
// preset lands, and target as MoveBlock reports it. In every case below, target is the drop row
// less the block rows above it. For example, BeforeTheLast drops at row 4 with B and D above it,
// giving 4 - 2 = 2, while a drop at -1 reports -1.
struct BlockCase {
    const char* name;
    const char* rows; // the block, by letters in row order
    DropPosition at;
    const char* order;
    int firstRow;
    int target;
};

// Lets gtest print a case by its name alone instead of dumping the struct's bytes.
void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.name;
}

class MoveBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(MoveBlockTest, MovesTheBlockAndTheRowsHeldOnToGoWithTheirPresets) {
    const BlockCase& c = GetParam();
    TestedModel tested(FiveEntries());
    ReorderListModel& model = tested.model;
    const std::vector<int> rows = RowsOf(c.rows);
    // What a view's selection holds on to, and one row outside the block.
    std::vector<QPersistentModelIndex> held;
    // Persistent indexes on the block's rows, in letter order, as a view's selection would hold
    // them. After the move they must still point at the same presets, now side by side.
    for (const int row : rows) {
        held.emplace_back(model.index(row));
    }
    std::vector<QPersistentModelIndex> all;
    // One persistent index on every row, so the rows outside the block are checked too: each must
    // still name its own preset after the move.
    for (int row = 0; row < model.rowCount(); ++row) {
        all.emplace_back(model.index(row));
    }
    // Only the block's presets are moved, one row at a time.
    std::string moved;
    // Each move the model announces must be a single row and one of the block's presets. Together
    // with the size check below, this means nothing outside the block is moved. A block already in
    // place, as in EverythingStays, may announce no move at all.
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeMoved,
                     [&](const QModelIndex&, int first, int last) {
                         EXPECT_EQ(first, last);
                         moved += model.index(first).data().toString().front().toLatin1();
                     });

    // The drop position is a row plus a flag, set in the After cases, for dropping below that row
    // rather than above it.
    const reorder::BlockPlacement placement = model.MoveBlock(rows, c.at);
    EXPECT_EQ(Order(model), c.order);
    EXPECT_EQ(placement.firstRow, c.firstRow);
    EXPECT_EQ(placement.target, c.target);
    // The held indexes still spell the block in its old order, so each one followed its preset.
    EXPECT_EQ(Letters(held, model), c.rows);
    EXPECT_EQ(Letters(all, model), "ABCDE");
    for (const char letter : moved) {
        EXPECT_NE(std::string(c.rows).find(letter), std::string::npos) << letter;
    }
    EXPECT_LE(moved.size(), rows.size());
    // The block also lies together from firstRow down. In AfterTheFirst, for example, B is at row
    // 1 and D at row 2 of ABDCE.
    for (size_t k = 0; k < held.size(); ++k) {
        EXPECT_EQ(held[k].row(), c.firstRow + static_cast<int>(k));
    }
}

// clang-format off
const BlockCase kBlockCases[] = {
    {"BeforeTheFirst",            "BD", {0, false},  "BDACE", 0, 0},
    {"AfterTheFirst",             "BD", {0, true},   "ABDCE", 1, 0},
    {"BeforeTheLast",             "BD", {4, false},  "ACBDE", 2, 2},
    {"AfterTheLast",              "BD", {4, true},   "ACEBD", 3, 2},
    {"ToTheEnd",                  "BD", {-1, false}, "ACEBD", 3, -1},
    {"PastTheEndAppends",         "A",  {40, false}, "BCDEA", 4, 39},
    {"OntoItselfBefore",          "BC", {1, false},  "ABCDE", 1, 1},
    {"OntoItselfAfter",           "BC", {2, true},   "ADBCE", 2, 1},
    {"TheLastAfterItself",        "E",  {4, true},   "ABCDE", 4, 4},
    {"GapsCloseUpWhereTheyStand", "ACE", {1, true},  "BACED", 1, 0},
    {"EverythingStays",           "ABCDE", {2, false}, "ABCDE", 0, 0},
    {"NothingSelected",           "",   {3, true},   "ABCDE", 0, 3},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(ReorderListModel, MoveBlockTest, testing::ValuesIn(kBlockCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Follows Qt's convention: destination is the row the run goes before, counted before the run is
// taken out. The cases apply one after another to the same model. For example, "a run down by one"
// moves C and D of BCDEA before A, giving BECDA. A destination inside the run or just after it
// would change nothing and is refused. So are runs past the end, a negative source, a destination
// past rowCount and an empty run.
TEST(ReorderListModelTest, MoveRowsMovesARunAsQtModelsDoAndRefusesWhatCannotBe) {
    TestedModel tested(FiveEntries());
    ReorderListModel& model = tested.model;
    struct Case {
        const char* name;
        int source;
        int count;
        int destination;
        bool moves;
        const char* order; // afterwards, the moves applied one after the other
    };
    // clang-format off
    const Case cases[] = {
        {"the last to the top",   4, 1, 0, true,  "EABCD"},
        {"a run to the end",      0, 2, 5, true,  "BCDEA"},
        {"a run down by one",     1, 2, 4, true,  "BECDA"},
        {"into itself",           1, 2, 2, false, "BECDA"},
        {"just after itself",     1, 2, 3, false, "BECDA"},
        {"past the end",          4, 2, 0, false, "BECDA"},
        {"negative source",      -1, 1, 3, false, "BECDA"},
        {"destination too far",   0, 1, 6, false, "BECDA"},
        {"no rows",               0, 0, 3, false, "BECDA"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Both parents are the invalid index, the root of a list, and a refused move must leave
        // the order as it was.
        EXPECT_EQ(model.moveRows({}, c.source, c.count, {}, c.destination), c.moves) << c.name;
        EXPECT_EQ(Order(model), c.order) << c.name;
    }
    // A list has no children to move to or from.
    const QModelIndex row = model.index(0);
    // A valid row given as either parent is refused, since a list row has no children, as
    // rowCount(row) == 0 confirms.
    EXPECT_FALSE(model.moveRows(row, 0, 1, {}, 2));
    EXPECT_FALSE(model.moveRows({}, 0, 1, row, 2));
    EXPECT_EQ(model.rowCount(row), 0);
    // None of the refused moves lost or added a row.
    EXPECT_EQ(model.Paths().size(), 5);
}

// With four slots in bank 5, rows 0 to 3 become F000 to F003 and row 4 stays unlabeled. A single
// dataChanged covers all five rows, the unlabeled one included, and names only the slot label
// role.
TEST(ReorderListModelTest, TheBankChoiceRenamesEverySlotAndTellsTheView) {
    TestedModel tested(FiveEntries(), 4, 0);
    ReorderListModel& model = tested.model;
    std::vector<QList<int>> changes;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                         EXPECT_EQ(from.row(), 0);
                         EXPECT_EQ(to.row(), 4);
                         changes.push_back(roles);
                     });
    model.SetBankIndex(5);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], QList<int>({ReorderListModel::SlotLabelRole}));
    EXPECT_EQ(model.index(0).data(ReorderListModel::SlotLabelRole).toString(), "F000");
    EXPECT_EQ(model.index(3).data(ReorderListModel::SlotLabelRole).toString(), "F003");
    EXPECT_EQ(model.index(4).data(ReorderListModel::SlotLabelRole).toString(), "");
    // The name stays.
    EXPECT_EQ(model.index(0).data().toString(), "Amp");
}

// The digits are 0 for None, 1 for Before and 2 for After. Setting a mark clears the previous one,
// so a change repaints the old row and the new one with one single-row dataChanged each. Setting
// the same mark again, or clearing when nothing is marked, sends nothing. A row past the end, like
// 5 here, clears the mark just as -1 with None does.
TEST(ReorderListModelTest, OneRowAtATimeCarriesTheDropMark) {
    TestedModel tested(FiveEntries());
    ReorderListModel& model = tested.model;
    // One digit per row, the row's DropMark.
    const auto marks = [&] {
        std::string digits;
        for (int row = 0; row < model.rowCount(); ++row) {
            digits += static_cast<char>(
                '0' + model.index(row).data(ReorderListModel::DropMarkRole).toInt());
        }
        return digits;
    };
    std::vector<int> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         // Each dataChanged covers one row only.
                         EXPECT_EQ(from, to);
                         changed.push_back(from.row());
                     });
    struct Step {
        const char* name;
        int row;
        DropMark mark;
        const char* marks;
        std::vector<int> repainted;
    };
    // clang-format off
    const Step steps[] = {
        {"before the second",     1, DropMark::Before, "01000", {1}},
        {"after the second",      1, DropMark::After,  "02000", {1}},
        {"the same again",        1, DropMark::After,  "02000", {}},
        {"moves to the last",     4, DropMark::After,  "00002", {4, 1}},
        {"past the end clears",   5, DropMark::Before, "00000", {4}},
        {"cleared stays cleared", -1, DropMark::None,  "00000", {}},
        {"the first",             0, DropMark::Before, "10000", {0}},
        {"cleared",               -1, DropMark::None,  "00000", {0}},
    };
    // clang-format on
    for (const Step& step : steps) {
        changed.clear();
        model.SetDropMark(step.row, step.mark);
        EXPECT_EQ(marks(), step.marks) << step.name;
        // The test does not fix whether the old or the new row is repainted first, so both lists
        // are sorted before they are compared.
        std::vector<int> repainted = changed;
        std::sort(repainted.begin(), repainted.end());
        std::vector<int> expected = step.repainted;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(repainted, expected) << step.name;
    }
}

// With no rows, setting the bank or a mark on row 0 must raise nothing the tester objects to.
// MoveBlock with an empty block reports target 0, the drop row itself.
TEST(ReorderListModelTest, AnEmptyListHasNoRowsAndMovesNothing) {
    TestedModel tested(std::vector<ReorderEntry>{});
    ReorderListModel& model = tested.model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.Paths().isEmpty());
    model.SetBankIndex(2);
    model.SetDropMark(0, DropMark::After);
    EXPECT_EQ(model.MoveBlock({}, {0, false}).target, 0);
    EXPECT_FALSE(model.moveRows({}, 0, 1, {}, 0));
}

} // namespace
