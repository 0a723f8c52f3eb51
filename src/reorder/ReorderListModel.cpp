/*
 * Holds the presets as a vector of entries that rows index directly, plus names given for the bank
 * keyed by path and a single marked row for drops. data() derives every role from the row's entry,
 * its position against the slot count and these two pieces of state. Moves go through moveRows,
 * which rotates the vector between beginMoveRows and endMoveRows. MoveBlock builds a block move
 * out of single-row moves and tracks where each preset stands between them. Setters emit
 * dataChanged only for the rows and roles they touch.
 */
#include "reorder/ReorderListModel.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

namespace {

// A tooltip in rich text that shows `lines` as they are: a path may hold '<' or '&'.
QString PlainLinesTip(const QStringList& lines) {
    // Each line is escaped on its own and then joined with <br>, so the tags added here are the
    // only markup, and white-space:pre keeps runs of spaces in a name or path.
    QStringList escaped;
    for (const QString& line : lines) {
        escaped.append(line.toHtmlEscaped());
    }
    return QStringLiteral("<p style='white-space:pre'>") + escaped.join(QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

// The tooltips are the dialog's texts, and translators know them under its name.
QString ToolTipOf(const ReorderEntry& entry) {
    // The stored name and the model show only when not empty; the file line is always added, so
    // the tooltip is never blank.
    QStringList lines;
    if (!entry.storedName.isEmpty()) {
        lines.append(QCoreApplication::translate("CBankReorderDlg", "Name in the preset: %1")
                         .arg(entry.storedName));
    }
    if (!entry.modelName.isEmpty()) {
        lines.append(
            QCoreApplication::translate("CBankReorderDlg", "Model: %1").arg(entry.modelName));
    }
    lines.append(QCoreApplication::translate("CBankReorderDlg", "File: %1").arg(entry.path));
    return PlainLinesTip(lines);
}

// Moves `count` elements from `from` to before `to` (counted before the move), as moveRows
// moves rows.
template <typename T> void MoveElements(std::vector<T>& elements, int from, int count, int to) {
    // Both branches rotate only the span between the block and the target. Example with a b c d e,
    // from 1, count 1, to 4: rotate(1, 2, 4) gives a c d b e, with b before e. From 3, count 1, to
    // 0 rotates (0, 3, 4) into d a b c e.
    const auto begin = elements.begin();
    if (to < from) {
        std::rotate(begin + to, begin + from, begin + from + count);
    } else {
        std::rotate(begin + from, begin + from + count, begin + to);
    }
}

} // namespace

ReorderListModel::ReorderListModel(std::vector<ReorderEntry> entries, int slotCount, int bankIndex,
                                   QObject* parent)
    : QAbstractListModel(parent), m_entries(std::move(entries)),
      m_slotCount(std::max(slotCount, 0)), m_bankIndex(bankIndex) {}

int ReorderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant ReorderListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const int row = index.row();
    // checkIndex above keeps row inside m_entries, so this unchecked subscript is in range.
    const ReorderEntry& entry = m_entries[static_cast<size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
        // A name given for the bank wins over the file's name and carries the pencil sign, so the
        // user sees that it differs from the preset's own name.
        if (const auto given = m_bankNames.constFind(entry.path); given != m_bankNames.constEnd())
            //: A preset renamed for this bank only: %1 is the name it gets there.
            return QCoreApplication::translate("ReorderListModel", "%1 \u270E").arg(*given);
        return NameOf(entry.path);
    case Qt::ToolTipRole:
        return ToolTipOf(entry);
    case PathRole:
        return entry.path;
    case DropMarkRole:
        // Only the row stored by SetDropMark shows a mark; every other row reports None.
        return static_cast<int>(row == m_markedRow ? m_mark : DropMark::None);
    case SlotLabelRole:
        return SlotLabel(row);
    case InBankRole:
        return row < m_slotCount;
    default:
        return {};
    }
}

Qt::ItemFlags ReorderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool ReorderListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                const QModelIndex& destinationParent, int destinationChild) {
    const int rows = rowCount();
    // sourceRow > rows - count refuses a block that runs past the end; destinationChild may equal
    // rows, which means after the last row.
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0 ||
        sourceRow > rows - count || destinationChild < 0 || destinationChild > rows) {
        return false;
    }
    // Qt refuses a move into the moved rows themselves, which would leave them where they are.
    if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(),
                       destinationChild)) {
        return false;
    }
    MoveElements(m_entries, sourceRow, count, destinationChild);
    endMoveRows();
    return true;
}

bool ReorderListModel::MoveOneRow(int from, int to) {
    // A row put before itself or before the row after it stays where it is, so such moves return
    // false without calling moveRows.
    return to != from && to != from + 1 && moveRows(QModelIndex(), from, 1, QModelIndex(), to);
}

reorder::BlockPlacement ReorderListModel::MoveBlock(std::span<const int> rows,
                                                    reorder::DropPosition at) {
    const reorder::BlockPlacement placement = reorder::PlaceBlock(rowCount(), rows, at);
    if (rows.empty()) {
        return placement;
    }
    // The presets by the rows they stood on before the move, in the order they stand now.
    std::vector<int> standing(m_entries.size());
    // standing[i] is the original row of the preset now at row i. It starts as 0, 1, 2, ... and
    // follows each single move, so rowOf finds where a preset is now.
    std::iota(standing.begin(), standing.end(), 0);
    const auto rowOf = [&standing](int preset) {
        return static_cast<int>(std::find(standing.begin(), standing.end(), preset) -
                                standing.begin());
    };
    // The block ends up just before the preset that is `firstRow` among those that stay.
    int follower = -1;
    // Walks the rows in their order before any move and counts those not in the block; the one
    // counted as firstRow is the follower. binary_search needs `rows` ascending. With no follower,
    // the block goes to the end.
    for (int row = 0, staying = 0; row < rowCount(); ++row) {
        if (!std::binary_search(rows.begin(), rows.end(), row) && staying++ == placement.firstRow) {
            follower = row;
            break;
        }
    }
    // The block's first preset goes before the follower, each next one after the one before it.
    int previous = -1;
    for (const int preset : rows) {
        const int from = rowOf(preset);
        // Example with rows 1 and 3 of five and firstRow 0: the follower is row 0. Preset 1 goes
        // to rowOf(0) = 0, giving 1 0 2 3 4; then preset 3 goes to rowOf(1) + 1 = 1, giving 1 3 0
        // 2 4.
        int to = rowCount();
        if (previous >= 0) {
            to = rowOf(previous) + 1;
        } else if (follower >= 0) {
            to = rowOf(follower);
        }
        // standing changes only when a row really moved, so it stays in step with m_entries.
        if (MoveOneRow(from, to)) {
            MoveElements(standing, from, 1, to);
        }
        previous = preset;
    }
    return placement;
}

void ReorderListModel::SetBankIndex(int bankIndex) {
    m_bankIndex = bankIndex;
    // Only the slot labels depend on the bank. The guard keeps index(-1) from being built for an
    // empty list.
    if (rowCount() > 0) {
        emit dataChanged(index(0), index(rowCount() - 1), {SlotLabelRole});
    }
}

QString ReorderListModel::SlotLabel(int row) const {
    return reorder::SlotLabel(m_bankIndex, row, m_slotCount);
}

QStringList ReorderListModel::Paths() const {
    QStringList paths;
    paths.reserve(rowCount());
    for (const ReorderEntry& entry : m_entries) {
        paths.append(entry.path);
    }
    return paths;
}

void ReorderListModel::SetDropMark(int row, DropMark mark) {
    // Any row outside the list, -1 included, becomes the cleared state, so callers need no range
    // check.
    if (row < 0 || row >= rowCount()) {
        row = -1;
        mark = DropMark::None;
    }
    if (row == m_markedRow && mark == m_mark) {
        return; // nothing to repaint
    }
    const int before = m_markedRow;
    m_markedRow = row;
    m_mark = mark;
    // The old row repaints only if the mark left it; the new row repaints even when only the kind
    // of mark changed.
    if (before >= 0 && before != row) {
        emit dataChanged(index(before), index(before), {DropMarkRole});
    }
    if (row >= 0) {
        emit dataChanged(index(row), index(row), {DropMarkRole});
    }
}

void ReorderListModel::RenameForBank(int row, const QString& name) {
    if (row < 0 || row >= rowCount())
        return;
    const ReorderEntry& entry = m_entries[static_cast<size_t>(row)];
    // Names are kept by path, so a given name follows its preset when rows move. Giving back the
    // preset's own name removes the entry rather than storing a copy.
    if (name.isEmpty() || name == entry.storedName)
        m_bankNames.remove(entry.path);
    else
        m_bankNames.insert(entry.path, name);
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

QString ReorderListModel::NameInBank(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    const ReorderEntry& entry = m_entries[static_cast<size_t>(row)];
    // Falls back to the file's name. Unlike the display role, a given name comes back without the
    // pencil sign.
    return m_bankNames.value(entry.path, NameOf(entry.path));
}

QString ReorderListModel::NameOf(const QString& path) {
    // With no '/', lastIndexOf gives -1 and the whole path is the file name. Example:
    // "banks/A.syx" gives "A.syx", five units, chopped to "A"; "x.sy" gives an empty name.
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    return fileName.size() <= 4 ? QString() : fileName.chopped(4);
}

bool ReorderListModel::IsFirstPastTheBank(const QModelIndex& index) {
    // Row 0 counts as the first past the bank when the bank has no slots, since there is no row
    // above it to be in the bank.
    return !index.data(InBankRole).toBool() &&
           (index.row() == 0 || index.siblingAtRow(index.row() - 1).data(InBankRole).toBool());
}
