/*
 * Paints each row as a slot label followed by the elided name, leaving the style to draw only
 * ground, selection and focus. The first row past the bank is made taller by a band holding the
 * grey divider text and line, with the row proper drawn below it. The model's mark role adds a
 * thick line with short end ticks along the row's top or bottom edge.
 */
#include "reorder/ReorderItemDelegate.h"

#include "reorder/ReorderListModel.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kMarkThickness = 3;

// Room between the slot and the name, in spaces.
constexpr int kLabelGapSpaces = 2;
// Room after the name, before the next column, in average characters.
constexpr int kColumnGapChars = 2;

const QStyle& StyleOf(const QStyleOptionViewItem& option) {
    // Falls back to the application's style when the option carries no widget.
    return option.widget != nullptr ? *option.widget->style() : *QApplication::style();
}

QPalette::ColorGroup GroupOf(const QStyleOptionViewItem& option) {
    // Disabled takes precedence; otherwise the window's activity picks active or inactive colours.
    if (!option.state.testFlag(QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

void PaintDivider(QPainter& painter, const QRect& band, const QStyleOptionViewItem& option) {
    const QColor grey = option.palette.color(QPalette::Disabled, QPalette::Text);
    const QString text = ReorderItemDelegate::DividerText();
    const int margin = option.fontMetrics.horizontalAdvance(u' ');
    const int textWidth = option.fontMetrics.horizontalAdvance(text);
    painter.setPen(grey);
    painter.setFont(option.font);
    painter.drawText(band.adjusted(margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    // The line starts one space-width past the text's end and is drawn only while that leaves room
    // in the band.
    const int lineLeft = band.left() + 2 * margin + textWidth;
    if (lineLeft < band.right()) {
        painter.drawLine(lineLeft, band.center().y(), band.right(), band.center().y());
    }
}

void PaintDropMark(QPainter& painter, const QRect& rect, DropMark mark,
                   const QStyleOptionViewItem& option) {
    // The text colour reads on the base and on the selection alike.
    const QColor colour = option.palette.color(QPalette::Active, QPalette::Text);
    // QRect's bottom is its last pixel, so bottom + 1 - 3 puts the three-pixel line flush with the
    // lower edge.
    const int top = mark == DropMark::Before ? rect.top() : rect.bottom() + 1 - kMarkThickness;
    painter.fillRect(QRect(rect.left(), top, rect.width(), kMarkThickness), colour);
    // Short ends, so that the line reads as a place between two rows.
    const int end = kMarkThickness * 2;
    const int endTop = mark == DropMark::Before ? rect.top() : rect.bottom() + 1 - end;
    painter.fillRect(QRect(rect.left(), endTop, kMarkThickness, end), colour);
    painter.fillRect(QRect(rect.right() + 1 - kMarkThickness, endTop, kMarkThickness, end), colour);
}

} // namespace

ReorderItemDelegate::ReorderItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString ReorderItemDelegate::DividerText() {
    return tr("not in the bank");
}

int ReorderItemDelegate::DividerHeight(const QModelIndex& index, const QFontMetrics& metrics) {
    if (!index.isValid() || !ReorderListModel::IsFirstPastTheBank(index)) {
        return 0;
    }
    // One line of text with the mark thickness above and below; sizeHint adds this band and paint
    // carves it off the item's top.
    return metrics.height() + 2 * kMarkThickness;
}

int ReorderItemDelegate::LabelWidth(const QFontMetrics& metrics) {
    // The widest letter, so that every bank lines its names up at the same place.
    return metrics.horizontalAdvance(QStringLiteral("W000")) +
           kLabelGapSpaces * metrics.horizontalAdvance(u' ');
}

QSize ReorderItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    // The base hint covers the name alone; the label column and the gap before the next column go
    // on top.
    size.rwidth() += LabelWidth(metrics) + kColumnGapChars * metrics.averageCharWidth();
    size.rheight() += DividerHeight(index, metrics);
    return size;
}

void ReorderItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect whole = opt.rect;
    painter->save();
    const int divider = DividerHeight(index, opt.fontMetrics);
    if (divider > 0) {
        PaintDivider(*painter, QRect(whole.left(), whole.top(), whole.width(), divider), opt);
        // From here on opt.rect is the row proper, below the divider band.
        opt.rect.setTop(whole.top() + divider);
    }
    // The style draws the ground, the selection and the focus; the text is ours, in two parts.
    const QString name = opt.text;
    // Cleared so the style draws no text; the label and name are drawn over its output below.
    opt.text.clear();
    const QStyle& style = StyleOf(opt);
    style.drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const bool inBank = index.data(ReorderListModel::InBankRole).toBool();
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    QColor colour =
        opt.palette.color(GroupOf(opt), selected ? QPalette::HighlightedText : QPalette::Text);
    // Rows past the bank are greyed unless selected, where the highlighted text colour is kept so
    // they read on the selection.
    if (!inBank && !selected) {
        colour = opt.palette.color(QPalette::Disabled, QPalette::Text);
    }
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const QRect text = opt.rect.adjusted(margin, 0, -margin, 0);
    const int labelWidth = LabelWidth(opt.fontMetrics);
    painter->setFont(opt.font);
    painter->setPen(colour);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(ReorderListModel::SlotLabelRole).toString());
    // The name starts at the fixed label width, so names line up whatever the label's letters, and
    // is elided to what remains.
    const QRect nameRect = text.adjusted(labelWidth, 0, 0, 0);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      opt.fontMetrics.elidedText(name, opt.textElideMode, nameRect.width()));

    const auto mark = static_cast<DropMark>(index.data(ReorderListModel::DropMarkRole).toInt());
    if (mark != DropMark::None) {
        // A Before mark uses the whole rect, so on the divider row it runs above the divider; an
        // After mark uses the row, whose bottom is the same.
        PaintDropMark(*painter, mark == DropMark::Before ? whole : opt.rect, mark, opt);
    }
    painter->restore();
}
