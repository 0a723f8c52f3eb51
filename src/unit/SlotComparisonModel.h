// The rows of a comparison as a table a view shows: the slot, the preset held there now and the
// one that would take its place. Which rows change is a role of its own; how a view marks them
// (bold, dimmed) is the view's, from its palette.
#pragma once

#include "SlotComparison.h"

#include <QAbstractTableModel>
#include <vector>

class SlotComparisonModel : public QAbstractTableModel {
public:
    enum Column { SlotColumn, HeldColumn, FileColumn, ColumnCount };
    // A bool: the row's preset differs from the one held, so a send would change the slot.
    static constexpr int ChangesRole = Qt::UserRole + 1;

    explicit SlotComparisonModel(std::vector<SlotComparison> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The rows whose preset differs from the one held.
    int ChangedCount() const;

private:
    QVariant Text(const SlotComparison& row, int column) const;

    std::vector<SlotComparison> m_rows;
};
