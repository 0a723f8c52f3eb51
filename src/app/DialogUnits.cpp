/*
 * Converts dialog units to pixels from font metrics taken once at construction; Size and Rect
 * scale each coordinate on its own axis.
 */
#include "DialogUnits.h"

namespace {

// units * base / divisor, rounded to the nearest pixel.
int Scale(int units, int base, int divisor) {
    // Adding half the divisor rounds to nearest: 10 units at width 7 give (70+2)/4 = 18 pixels for
    // 17.5.
    return (units * base + divisor / 2) / divisor;
}

} // namespace

DialogUnits::DialogUnits(const QFontMetrics& metrics)
    : m_charWidth(metrics.averageCharWidth()), m_lineHeight(metrics.height()) {}

QSize DialogUnits::Size(int width, int height) const {
    return {Horizontal(width), Vertical(height)};
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return {Horizontal(x), Vertical(y), Horizontal(width), Vertical(height)};
}

int DialogUnits::Horizontal(int units) const {
    return Scale(units, m_charWidth, 4);
}

int DialogUnits::Vertical(int units) const {
    return Scale(units, m_lineHeight, 8);
}
