// Lays out forms in dialog units, so that windows and controls grow with the font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit an eighth of its
// line height.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QSize>

class DialogUnits {
public:
    explicit DialogUnits(const QFontMetrics& metrics);

    QSize Size(int width, int height) const;
    QRect Rect(int x, int y, int width, int height) const;

private:
    int Horizontal(int units) const;
    int Vertical(int units) const;

    int m_charWidth;  // pixels per four horizontal units
    int m_lineHeight; // pixels per eight vertical units
};
