#include "NaturalNameOrder.h"

namespace {

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

qsizetype DigitRunEnd(QStringView text, qsizetype from) {
    while (from < text.size() && IsAsciiDigit(text[from]))
        ++from;
    return from;
}

QStringView WithoutLeadingZeros(QStringView digits) {
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    return digits.sliced(first);
}

int Sign(qsizetype value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Two runs of digits of any length, by value: more significant digits is larger, then digit by
// digit.
int CompareDigitRuns(QStringView a, QStringView b) {
    a = WithoutLeadingZeros(a);
    b = WithoutLeadingZeros(b);
    if (a.size() != b.size())
        return Sign(a.size() - b.size());
    return Sign(a.compare(b, Qt::CaseSensitive));
}

} // namespace

int CompareNamesNaturally(QStringView a, QStringView b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
            const qsizetype endA = DigitRunEnd(a, i);
            const qsizetype endB = DigitRunEnd(b, j);
            const int order = CompareDigitRuns(a.sliced(i, endA - i), b.sliced(j, endB - j));
            if (order != 0)
                return order;
            i = endA;
            j = endB;
            continue;
        }
        // No character folds into the digits, so a digit against a letter or sign compares the
        // same whatever the digit: the order stays consistent.
        const char16_t foldedA = a[i].toCaseFolded().unicode();
        const char16_t foldedB = b[j].toCaseFolded().unicode();
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        ++i;
        ++j;
    }
    return Sign((a.size() - i) - (b.size() - j));
}

bool NaturalNameLess(const QString& a, const QString& b) {
    const int order = CompareNamesNaturally(a, b);
    return order != 0 ? order < 0 : a < b;
}
