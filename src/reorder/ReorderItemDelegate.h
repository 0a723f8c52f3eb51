// Paints a row of the Reorder list: its slot in the bank, then the preset's name; greyed for a
// row past the last slot, with the divider "not in the bank" above the first of those; and the
// drop place as a line along the row's top or bottom edge while a drag is under way.
#pragma once

#include <QStyledItemDelegate>

// Where a drop would put the dragged block, relative to the row that carries the mark.
enum class DropMark : int {
    None = 0,
    Before = 1, // a line along the row's top edge (above the divider on the divider's row)
    After = 2,  // a line along the row's bottom edge
};

class ReorderItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `dropMarkRole` holds a row's DropMark as an int; `slotCount` rows fit in the bank.
    ReorderItemDelegate(int dropMarkRole, int slotCount, QObject* parent = nullptr);

    void SetBankIndex(int bankIndex) { m_bankIndex = bankIndex; }
    // The row's slot as the list shows it; empty past the last slot.
    QString SlotLabel(int row) const;
    // How tall the divider above `index`'s row is; 0 on every row but the first past the
    // slots.
    int DividerHeight(const QModelIndex& index, const QFontMetrics& metrics) const;
    // The divider's text.
    static QString DividerText();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int LabelWidth(const QFontMetrics& metrics) const;

    int m_dropMarkRole;
    int m_slots;
    int m_bankIndex = 0;
};
