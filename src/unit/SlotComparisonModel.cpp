/*
 * Shows SlotComparison rows as a flat table with three columns. Each row gives display text for
 * each column, a tooltip chosen by `same`, and ChangesRole as the inverse of `same`. Rows with
 * nothing held keep `same` false, so the tooltip, ChangesRole and ChangedCount all treat them as
 * changing. The model takes the rows once at construction and never alters them.
 */
#include "SlotComparisonModel.h"

#include "DeviceFaultTexts.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Preset names are the unit's characters, one byte each.
QString NameText(const std::string& name) {
    // Each byte becomes one character, so no byte value can fail to convert.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

SlotComparisonModel::SlotComparisonModel(std::vector<SlotComparison> rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)) {}

int SlotComparisonModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child query; returning 0 there keeps the table flat.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SlotComparisonModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SlotComparisonModel::data(const QModelIndex& index, int role) const {
    // Rows past the end, or an invalid index, give an empty QVariant for every role.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SlotComparison& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Text(row, index.column());
    case Qt::ToolTipRole:
        return row.same ? QCoreApplication::translate("SlotComparisonModel",
                                                      "The unit holds this preset already.")
                        : QCoreApplication::translate("SlotComparisonModel", "This slot changes.");
    case ChangesRole:
        // This is true both when the bytes differ and when the slot holds nothing.
        return !row.same;
    default:
        return {};
    }
}

QVariant SlotComparisonModel::Text(const SlotComparison& row, int column) const {
    switch (column) {
    case SlotColumn:
        return DeviceFaultTexts::SlotName(row.number);
    case HeldColumn:
        if (!row.held)
            //: Shown for a slot that holds nothing.
            return QCoreApplication::translate("SlotComparisonModel", "(nothing)");
        return NameText(row.heldName);
    case FileColumn:
        return NameText(row.fileName);
    default:
        return {};
    }
}

QVariant SlotComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SlotColumn:
        return QCoreApplication::translate("SlotComparisonModel", "Slot");
    case HeldColumn:
        return QCoreApplication::translate("SlotComparisonModel", "On the Unit Now");
    case FileColumn:
        return QCoreApplication::translate("SlotComparisonModel", "From the File");
    default:
        return {};
    }
}

int SlotComparisonModel::ChangedCount() const {
    // This counts the same rows for which ChangesRole is true.
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(),
                                          [](const SlotComparison& row) { return !row.same; }));
}
