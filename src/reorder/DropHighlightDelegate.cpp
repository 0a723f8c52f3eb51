/*
 * Paints each item the standard way, then, on items whose highlight role holds true, lays a
 * translucent tint of the active highlight colour over it and a two-pixel frame in a darker shade,
 * with the painter saved and restored around the mark.
 */
#include "reorder/DropHighlightDelegate.h"

#include <QPainter>

namespace {

constexpr int kTintAlpha = 70;
constexpr int kFrameDarkness = 160; // percent, as QColor::darker takes it

void PaintDropMark(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    QColor tint = highlight;
    tint.setAlpha(kTintAlpha);
    painter.fillRect(rect, tint);
    painter.setPen(QPen(highlight.darker(kFrameDarkness), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by a pixel so the two-pixel pen stays within the item's rect.
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
}

} // namespace

DropHighlightDelegate::DropHighlightDelegate(int highlightRole, QObject* parent)
    : QStyledItemDelegate(parent), m_highlightRole(highlightRole) {}

void DropHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(m_highlightRole).toBool()) {
        painter->save();
        PaintDropMark(*painter, option.rect, option.palette);
        painter->restore();
    }
}
