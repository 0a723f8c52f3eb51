// Qt's own item drag (QAbstractItemView's drag and drop) is not used: it would move single items,
// not the selection as one block that keeps its order and stays selected, its drop indicator
// knows nothing of the divider where a drop means the end of the bank, and its Ctrl+arrows move
// the current item without the selection.
//
// The list of the Reorder dialog, which owns the drag. The user drags the selected presets with
// the left button: all of them move as one block to before or after the row under the cursor
// (the end on empty list area; the end of the bank at the divider) when the button comes up
// over the list, and a picture of them follows the cursor over the whole screen under a mouse
// grab. A line along a row's edge marks where they would go; near the list's left or right edge
// the list scrolls. Ctrl+Up/Down move the selection one place, Ctrl+Home/End to either end.
// After a move the block stays selected and Shift+click and Shift+arrow extend from it. A drag
// ends without a drop on Escape, when the release goes elsewhere, and when the window hides or
// loses the focus.
//
// The rows are a ReorderListModel; ReorderItemDelegate paints them and the drop mark.
#pragma once

#include "reorder/DragImageWindow.h"
#include "reorder/ReorderArithmetic.h"
#include "reorder/ReorderListModel.h"

#include <QEvent>
#include <QListView>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QMouseEvent;

class CReorderListView : public QListView {
    Q_OBJECT
public:
    // Shows `model`'s rows in columns, scrolling sideways; the model must outlive the drag.
    explicit CReorderListView(ReorderListModel* model, QWidget* parent = nullptr);
    ~CReorderListView() override;

    // The row last under the cursor during a drag, -1 for list area without a row. It is kept
    // when a drag ends; after a drop it is the target's row as it stood once the moved items
    // were taken out.
    int DropTarget() const { return m_nDropTarget; }
    // The picture that follows the cursor; null exactly when no drag is under way.
    const DragImageWindow* DragImage() const { return m_pDragImage.get(); }

    // The selected rows, in ascending order.
    std::vector<int> SelectedRows() const;
    // Selects the rows `first` to `last`, makes `currentRow` current and `first` the anchor that
    // Shift+click and Shift+arrow extend from.
    void SelectBlock(int first, int last, int currentRow);
    // Ends a drag without a drop while the button may still be down; nothing when no drag is
    // under way.
    void CancelDrag();

signals:
    // The user asks to rename the preset at `row` (F2 or a double-click).
    void RenameAsked(int row);
    // The selection was put down as one block of `count` rows from `firstRow`, by a drop or a
    // keyboard move; it may stand where it stood.
    void BlockMoved(int firstRow, int count);

protected:
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Where a drop at a point of the viewport goes, and the mark that shows it.
    struct PlannedDrop {
        int hitRow = -1;
        reorder::DropPosition at;
        bool endOfBank = false; // at the divider: the block becomes the end of the bank
        int markRow = -1;
        DropMark mark = DropMark::None;
    };

    // Each gives whether the event is taken, so that the list's own handling does not see it.
    bool FilterViewportMouse(QEvent::Type type, const QMouseEvent& event);
    bool FilterKey(const QKeyEvent& event);
    void NotePress(const QMouseEvent& event);
    bool FilterMove(const QMouseEvent& event);

    void OnBeginDragPresetList();
    void TrackDrag(QPoint globalPos);
    void AutoScroll();
    void FinishDrag(QPoint globalPos);
    // Ends a drag without a drop; nothing when no drag is under way.
    void EndDrag();
    DragPicture CreateSelectionDragImage() const;
    PlannedDrop PlanDrop(QPoint viewportPos) const;
    void DropSelectionAt(QPoint globalPos);
    void MoveSelectionFromKeyboard(reorder::BlockMove move);
    // Scrolls the list sideways until row `row` is in full view, or its left edge is.
    void RevealRow(int row);
    // Moves the selection as the arithmetic says; gives back the target it leaves.
    int ApplyMove(reorder::DropPosition at);
    bool IsOverList(QPoint globalPos) const;

    ReorderListModel* m_model;
    std::unique_ptr<DragImageWindow> m_pDragImage;
    int m_nDropTarget = -1;
    // Where the left button went down on an item while no drag was under way (viewport
    // coordinates); a move far enough from it begins a drag.
    std::optional<QPoint> m_pendingDragStart;
    // A drag was cancelled while the left button was down: until it comes up, its moves and
    // its release do nothing, or Qt would take them for a selection sweep.
    bool m_bButtonHeldAfterDrag = false;
    QPoint m_lastDragPos; // global
    QTimer m_autoScrollTimer;
};
