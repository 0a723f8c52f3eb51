// The line above the Reorder list, word for word, for every way the presets can share a bank.
#include "reorder/SlotSummary.h"

#include <gtest/gtest.h>

namespace {

// SlotSummary starts with "N of S slots", where S is the slot count with negatives read as 0 and N
// is the presets that fit, at most S. Free slots add "the other k" or, when no slot is used, "all
// S", then "get the empty preset" when fill is set or "are left as they are on the unit" when not.
// With exactly one other slot these become gets and is. Presets beyond S add "k more are not in
// the bank" instead, singular for one. With no free slot and none left over, nothing follows.
TEST(SlotSummaryTest, SaysWhatTheSlotsGetInEveryCase) {
    struct Row {
        const char* name;
        int presets;
        int slotCount;
        bool fill;
        const char* text;
    };
    // clang-format off
    const Row rows[] = {
        {"six, filled",                 6, 128, true,  "6 of 128 slots; the other 122 get the empty preset"},
        {"six, not filled",             6, 128, false, "6 of 128 slots; the other 122 are left as they are on the unit"},
        {"one free, filled",          127, 128, true,  "127 of 128 slots; the other 1 gets the empty preset"},
        {"one free, not filled",      127, 128, false, "127 of 128 slots; the other 1 is left as it is on the unit"},
        {"two free, filled",          126, 128, true,  "126 of 128 slots; the other 2 get the empty preset"},
        {"none, filled",                0, 128, true,  "0 of 128 slots; all 128 get the empty preset"},
        {"none, not filled",            0, 128, false, "0 of 128 slots; all 128 are left as they are on the unit"},
        {"full",                      128, 128, true,  "128 of 128 slots"},
        {"full, not filled",          128, 128, false, "128 of 128 slots"},
        {"one left out",              129, 128, true,  "128 of 128 slots; 1 more is not in the bank"},
        {"two left out, not filled",  130, 128, false, "128 of 128 slots; 2 more are not in the bank"},
        {"small bank, two left out",    7,   5, true,  "5 of 5 slots; 2 more are not in the bank"},
        {"one slot, empty",             0,   1, true,  "0 of 1 slots; all 1 get the empty preset"},
        {"one slot, taken",             1,   1, true,  "1 of 1 slots"},
        {"no slots, one preset",        1,   0, true,  "0 of 0 slots; 1 more is not in the bank"},
        {"no slots, none",              0,   0, true,  "0 of 0 slots"},
        {"negative slots count none",   2,  -3, false, "0 of 0 slots; 2 more are not in the bank"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The row name is printed on failure, so a broken case is named rather than counted.
        EXPECT_EQ(reorder::SlotSummary(row.presets, row.slotCount, row.fill), row.text) << row.name;
    }
}

} // namespace
