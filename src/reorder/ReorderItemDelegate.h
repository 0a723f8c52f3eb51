// Paints a row of the Reorder list: its slot in the bank, then the preset's name; greyed for a
// row past the last slot, with the divider "not in the bank" above the first of those; and the
// drop place as a line along the row's top or bottom edge while a drag is under way. What it
// paints comes from the roles of ReorderListModel.
#pragma once

#include "reorder/DropMark.h"

#include <QStyledItemDelegate>

class ReorderItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ReorderItemDelegate(QObject* parent = nullptr);

    // How tall the divider above `index`'s row is; 0 on every row but the first past the
    // slots.
    static int DividerHeight(const QModelIndex& index, const QFontMetrics& metrics);
    // The divider's text.
    static QString DividerText();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static int LabelWidth(const QFontMetrics& metrics);
};
