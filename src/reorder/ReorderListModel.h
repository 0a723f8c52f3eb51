// The presets of the Reorder dialog in the order the user gives them, and what each row shows:
// its name, its slot in the chosen bank ("A000"), whether it is in the bank, its tooltip, and the
// drop mark while a drag is under way. Every preset is a row, those past the last slot included.
//
// Blocks move as ReorderArithmetic says, one row at a time through beginMoveRows, so the
// persistent indexes of a view (its selection, its current row) go with the presets they stand on.
#pragma once

#include "reorder/DropMark.h"
#include "reorder/ReorderArithmetic.h"
#include "reorder/ReorderEntry.h"

#include <QAbstractListModel>
#include <QMap>
#include <QStringList>

#include <span>
#include <vector>

class ReorderListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role : int {
        PathRole = Qt::UserRole, // QString: the preset's file
        DropMarkRole,            // int: the row's DropMark
        SlotLabelRole,           // QString: the row's slot, "A000"; empty past the last slot
        InBankRole,              // bool: the row is one of the bank's slots
    };

    // `slotCount` rows fit in the bank (negative counts as 0); `bankIndex` is 0 for A.
    ReorderListModel(std::vector<ReorderEntry> entries, int slotCount, int bankIndex,
                     QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name (display role), the tooltip (stored name, model and full path, as rich text that
    // shows them as they are) and the roles above.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves `count` rows from `sourceRow` to before `destinationChild`, as Qt's models do.
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;

    // Moves the rows `rows` (ascending) as one block to `at`, as MoveSelection moves selected
    // items; nothing moves when `rows` is empty. Gives where the block went.
    reorder::BlockPlacement MoveBlock(std::span<const int> rows, reorder::DropPosition at);

    // Gives every row the slot of bank `bankIndex`.
    void SetBankIndex(int bankIndex);
    int SlotCount() const { return m_slotCount; }
    QString SlotLabel(int row) const;
    // Every path in row order.
    QStringList Paths() const;
    // Gives the preset at `row` a name for this bank only; its own name ("" or the stored one)
    // takes the name back. The row then shows the name given, marked.
    void RenameForBank(int row, const QString& name);
    // The names given for the bank, by path.
    const QMap<QString, QString>& BankNames() const { return m_bankNames; }
    // What the row is called in the bank: the name given, else the name the row shows.
    QString NameInBank(int row) const;
    // Marks `row` and no other; row -1 (or any row not in the list) clears the mark. The mark
    // stays on its row, not on its preset, when rows move.
    void SetDropMark(int row, DropMark mark);

    // The name a row shows for a preset path: the file name without its last four characters
    // (UTF-16 units), so "Big Lead.syx" reads "Big Lead"; empty for four characters or fewer.
    static QString NameOf(const QString& path);
    // Whether `index` is the first row past the last slot, above which the divider sits.
    static bool IsFirstPastTheBank(const QModelIndex& index);

private:
    // Moves one row as moveRows does; false when it would stay where it is.
    bool MoveOneRow(int from, int to);

    std::vector<ReorderEntry> m_entries;
    QMap<QString, QString> m_bankNames;
    int m_slotCount;
    int m_bankIndex;
    int m_markedRow = -1;
    DropMark m_mark = DropMark::None;
};
