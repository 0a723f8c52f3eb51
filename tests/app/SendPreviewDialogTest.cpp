// The send preview, shown offscreen on rows made here: where only some slots change, only those
// are listed until the switch lists them all, and the choice made does not depend on what is
// listed.
#include "PreviewAnswers.h"
#include "app/CSendPreviewDlg.h"
#include "unit/SlotComparisonModel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// `count` rows for bank A from slot 0, those at `changing` differing from what the unit holds.
std::vector<SlotComparison> Rows(int count, const std::set<int>& changing) {
    std::vector<SlotComparison> rows;
    for (int slot = 0; slot < count; ++slot) {
        const std::string name = "Preset " + std::to_string(slot);
        rows.push_back({.number = slot,
                        .presetIndex = static_cast<size_t>(slot),
                        .same = !changing.contains(slot),
                        .held = true,
                        .heldName = name,
                        .fileName = changing.contains(slot) ? "New " + name : name});
    }
    return rows;
}

std::set<int> Every(int count) {
    std::set<int> every;
    for (int slot = 0; slot < count; ++slot)
        every.insert(slot);
    return every;
}

// The slot labels of the rows the view lists, top to bottom.
QStringList ListedSlots(const QTableView& table) {
    QStringList labels;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        labels.append(table.model()->index(row, SlotComparisonModel::SlotColumn).data().toString());
    return labels;
}

QString SlotLabel(int slot) {
    return QStringLiteral("A%1").arg(slot, 3, 10, QLatin1Char('0'));
}

struct ListingCase {
    const char* name;
    int rows;
    std::set<int> changing;
    bool onlyChangesAtFirst;
};

void PrintTo(const ListingCase& row, std::ostream* out) {
    *out << row.name;
}

class SendPreviewListingTest : public ::testing::TestWithParam<ListingCase> {};

// What is listed at first, and after each click on the switch: the rows that change alone, or
// every row in slot order; the changed ones marked either way.
TEST_P(SendPreviewListingTest, ListsWhatChangesAloneWhereOnlySomeChange) {
    const ListingCase& given = GetParam();
    CSendPreviewDlg preview(Rows(given.rows, given.changing), CSendPreviewDlg::Purpose::Send,
                            "/tmp/live.syx", nullptr);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto* box = preview.findChild<QCheckBox*>("onlyChangesBox");
    auto* table = preview.findChild<QTableView*>("slots");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(box->text(), "Show only what changes");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->isChecked(), given.onlyChangesAtFirst);

    QStringList changed;
    for (const int slot : given.changing)
        changed.append(SlotLabel(slot));
    QStringList all;
    for (int slot = 0; slot < given.rows; ++slot)
        all.append(SlotLabel(slot));

    for (const bool clicked : {false, true, true}) {
        if (clicked)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        const bool only = box->isChecked();
        SCOPED_TRACE(only ? "only what changes" : "every row");
        PreviewSeen seen;
        LookAt(preview, seen);
        EXPECT_EQ(ListedSlots(*table), only ? changed : all);
        EXPECT_EQ(seen.changedSlots, changed);
        EXPECT_TRUE(seen.looksHold);
        // The row at the top of the view is the first one listed.
        const QModelIndex top = table->indexAt(QPoint(2, 2));
        if (table->model()->rowCount() > 0) {
            ASSERT_TRUE(top.isValid());
            EXPECT_EQ(top.row(), 0);
        }
    }
    // Two clicks: back where it began.
    EXPECT_EQ(box->isChecked(), given.onlyChangesAtFirst);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SendPreviewListingTest, ::testing::Values(
    ListingCase{"three_of_a_bank", 128, {5, 17, 100}, true},
    ListingCase{"one_of_two",      2,   {1},          true},
    ListingCase{"every_slot",      128, Every(128),   false},
    ListingCase{"no_slot",         128, {},           false}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(SendPreviewDialogTest, TheFirstRowListedIsTheFirstThatChanges) {
    CSendPreviewDlg preview(Rows(128, {77, 90}), CSendPreviewDlg::Purpose::Compare, "/tmp/live.syx",
                            nullptr);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto* table = preview.findChild<QTableView*>("slots");
    ASSERT_NE(table, nullptr);
    const QModelIndex top = table->indexAt(QPoint(2, 2));
    ASSERT_TRUE(top.isValid());
    EXPECT_EQ(top.siblingAtColumn(SlotComparisonModel::SlotColumn).data().toString(), "A077");
    EXPECT_EQ(top.siblingAtColumn(SlotComparisonModel::FileColumn).data().toString(),
              "New Preset 77");
}

// Send Changed sends the rows that change and Send All every row, whatever the switch lists.
TEST(SendPreviewDialogTest, TheChoiceDoesNotDependOnWhatIsListed) {
    struct Case {
        bool onlyChanges;
        const char* button;
        CSendPreviewDlg::Choice chosen;
    };
    for (const Case& each : {Case{true, kSendAll, CSendPreviewDlg::Choice::SendAll},
                             Case{false, kSendChanged, CSendPreviewDlg::Choice::SendChanged}}) {
        SCOPED_TRACE(each.button);
        CSendPreviewDlg preview(Rows(128, {5, 17, 100}), CSendPreviewDlg::Purpose::Send,
                                "/tmp/live.syx", nullptr);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        auto* box = preview.findChild<QCheckBox*>("onlyChangesBox");
        ASSERT_NE(box, nullptr);
        box->setChecked(each.onlyChanges);
        auto* button = preview.findChild<QPushButton*>(QString::fromLatin1(each.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(preview.result(), QDialog::Accepted);
        EXPECT_EQ(preview.Chosen(), each.chosen);
        EXPECT_EQ(preview.ChangedCount(), 3);
    }
}

} // namespace
