// The order of names within a folder: as a file manager lists them, the same in every locale.
#include "files/NaturalNameOrder.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

namespace {

// Reduces a comparison result to -1, 0 or 1, so rows need not fix the size of the difference.
int SignOf(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

struct OrderCase {
    const char* name;
    const char16_t* a;
    const char16_t* b;
    // Zero means the two names tie in the natural order.
    int expected; // sign of CompareNamesNaturally(a, b)
};

// clang-format off
const OrderCase kOrderCases[] = {
    {"DigitsByValue",            u"Lead 2.syx",   u"Lead 10.syx",  -1},
    {"LongRunsByValue",          u"x99999999999999999999", u"x100000000000000000000", -1},
    {"LeadingZerosIgnored",      u"007",          u"7",             0},
    {"ZerosAgainstNothing",      u"a0",           u"a",             1},
    {"CaseIgnored",              u"lead.syx",     u"LEAD.SYX",      0},
    {"CaseIgnoredBeyondAscii",   u"\u00c9cho",    u"\u00e9cho",     0},
    {"LettersInAlphabetOrder",   u"apple",        u"Banana",       -1},
    {"PrefixFirst",              u"Lead",         u"Lead 2",       -1},
    {"BlankBeforeDigit",         u"a b",          u"a1",           -1},
    {"DigitBeforeLetter",        u"a1",           u"ab",           -1},
    {"DotBeforeLetter",          u"a.syx",        u"ab.syx",       -1},
    {"RunThenText",              u"2 b",          u"2 a",           1},
    {"EmptyFirst",               u"",             u"a",            -1},
    {"ExtractedNumbering",       u"099 - Z.syx",  u"100 - A.syx",  -1},
};
// clang-format on

class NaturalNameOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Both argument orders are checked, so the comparison must also be antisymmetric. For example,
// "Lead 2.syx" against "Lead 10.syx" gives -1, and swapped it gives 1. Ties stay 0 both ways,
// since -0 is 0.
TEST_P(NaturalNameOrderTest, ComparesLikeAFileManager) {
    const OrderCase& row = GetParam();
    const QString a = QString::fromUtf16(row.a);
    const QString b = QString::fromUtf16(row.b);
    EXPECT_EQ(SignOf(CompareNamesNaturally(a, b)), row.expected);
    EXPECT_EQ(SignOf(CompareNamesNaturally(b, a)), -row.expected);
}

// Names each instance after its row, so a failure reports e.g.
// Pairs/NaturalNameOrderTest.ComparesLikeAFileManager/DigitsByValue.
INSTANTIATE_TEST_SUITE_P(Pairs, NaturalNameOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& row) { return std::string(row.param.name); });

// std::sort needs a strict order; the tie-break on code units makes names equal in the natural
// order (case, leading zeros) still come out in one fixed order.
TEST(NaturalNameLessTest, IsAStrictTotalOrder) {
    // Several names tie in the natural order, such as "a1", "a01", "a001" and "A1".
    // NaturalNameLess must still place each of them before or after the others.
    const QStringList names{"a",   "A",  "a1", "a01", "a001", "A1", "a 1", "a-1", "a.1",
                            "a10", "a9", "b",  "B2",  "b02",  "",   "1",   "01",  "_x"};
    for (const QString& a : names) {
        // Irreflexive: no name is less than itself.
        EXPECT_FALSE(NaturalNameLess(a, a)) << a.toStdString();
        for (const QString& b : names) {
            if (a != b) {
                // For two distinct names, exactly one is less than the other, even when they tie
                // in the natural order.
                EXPECT_NE(NaturalNameLess(a, b), NaturalNameLess(b, a))
                    << a.toStdString() << " / " << b.toStdString();
            }
            for (const QString& c : names) {
                // Transitivity, checked over all 18 × 18 × 18 = 5832 triples.
                if (NaturalNameLess(a, b) && NaturalNameLess(b, c)) {
                    EXPECT_TRUE(NaturalNameLess(a, c))
                        << a.toStdString() << " < " << b.toStdString() << " < " << c.toStdString();
                }
            }
        }
    }
}

TEST(NaturalNameLessTest, SortsAFolderAsItIsShown) {
    QStringList names{"Lead 10.syx", "sub",   "lead 2.syx", "Clean.syx",
                      "Sub 1",       "a.syx", "Lead 1.syx"};
    // Case is ignored and digit runs compare by value: Lead 1 < lead 2 < Lead 10. A prefix comes
    // first, so "sub" precedes "Sub 1".
    std::sort(names.begin(), names.end(), NaturalNameLess);
    EXPECT_EQ(names, QStringList({"a.syx", "Clean.syx", "Lead 1.syx", "lead 2.syx", "Lead 10.syx",
                                  "sub", "Sub 1"}));
}

} // namespace
