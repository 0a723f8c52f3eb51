// Paints the Reorder list's items as usual and marks the one that a drag would drop on, so the
// mark reads apart from the selection, including on a selected item.
#pragma once

#include <QStyledItemDelegate>

class DropHighlightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Items whose `highlightRole` data is true carry the mark.
    explicit DropHighlightDelegate(int highlightRole, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int m_highlightRole;
};
