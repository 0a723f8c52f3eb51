// How the Reorder dialog moves its selected presets, and the numbers behind what it shows:
// slots, the divider, scrolling during a drag, its size.
//
// The moves are worked out on rows: the list model asks PlaceBlock where the selected rows go and
// moves them there; MoveSelection does the same on a plain sequence of items. Nothing here knows
// about widgets or the mouse.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <span>
#include <vector>

namespace reorder {

// One list item: the label shown, the preset path it stands for, whether it is selected, and
// the tooltip that travels with it.
struct ReorderItem {
    QString text;
    QString data;
    bool selected = false;
    QString toolTip;
};

// Where a moved block goes: before or after the item at `target`; at the end when `target`
// is -1 (any negative value counts as none).
struct DropPosition {
    int target = -1;
    bool insertAfter = false;
};

// The drop position for a point over the list. `hitIndex` is the item under the point, or -1;
// `top` and `bottom` are that item's vertical extent, `bottom` one past its last row (top plus
// height). The block goes after the item when `y` lies below the middle, (top + bottom) / 2
// rounded toward zero; a point exactly on the middle goes before.
DropPosition DropPositionAt(int hitIndex, int y, int top, int bottom);

// Takes the selected items out and puts them back as one block, in their old relative order, at
// `at` as it stands once they are out. An index past the end appends. The moved items stay
// selected and no others are. Gives back the target as it stands once the selected items are
// out (the selected items that stood before it no longer count); with nothing selected, nothing
// changes and `at.target` comes back as it was.
int MoveSelection(std::vector<ReorderItem>& items, DropPosition at);

// Where MoveSelection puts the block of `selectedRows` (ascending, each below `count`) out of a
// list of `count` rows: `firstRow` is the row its first item lands on, the block's items follow
// it, and the rows that stay keep their order around it; `target` is what MoveSelection gives
// back. With nothing selected the block is empty at row 0 and `at.target` comes back as it was.
struct BlockPlacement {
    int firstRow = 0;
    int target = -1;
};
BlockPlacement PlaceBlock(int count, std::span<const int> selectedRows, DropPosition at);

// Moves of the selection from the keyboard. A selection with gaps closes up into one block.
enum class BlockMove {
    Up,       // before the item that precedes the first selected one
    Down,     // after the item that follows the last selected one
    ToTop,    // before the first item
    ToBottom, // to the end
};

// The drop position that makes `move` with MoveSelection. Nothing goes past either end: a move
// up from the top (or down from the bottom) only closes the block up against that end.
DropPosition BlockMoveTarget(std::span<const ReorderItem> items, BlockMove move);
// The same for a list of `count` rows of which `selectedRows` (ascending) are selected.
DropPosition BlockMoveTarget(int count, std::span<const int> selectedRows, BlockMove move);

// The drop position that makes the selection, as one block, the end of a bank of `slotCount`
// slots: its last item lands in the last slot, wherever the block came from. A block from past
// the slots pushes as many presets out of the bank; a block longer than the bank starts at 0.
DropPosition EndOfBankTarget(std::span<const ReorderItem> items, int slotCount);
// The same for a list of `count` rows of which `selectedRows` (ascending) are selected.
DropPosition EndOfBankTarget(int count, std::span<const int> selectedRows, int slotCount);

// What row `row` of the list is called in bank `bankIndex` (0 for A): the bank letter and the
// slot in three digits, "A000", "B127"; empty for a row at or past `slotCount`, which is not in
// the bank.
QString SlotLabel(int bankIndex, int row, int slotCount);

// The first row that is not in the bank, which the divider sits above; -1 when all `count`
// rows fit in `slotCount`.
int DividerRow(int count, int slotCount);

// How `count` presets share a bank of `slotCount` slots.
struct SlotUse {
    int taken = 0;   // slots the presets take
    int free = 0;    // slots no preset takes
    int leftOut = 0; // presets past the last slot
};
SlotUse SlotUseOf(int count, int slotCount);

// How far to scroll along one axis of a view during a drag, per step, for the cursor at `pos`
// on a view `length` long: negative toward 0, positive toward the end, 0 away from the edges.
// Each edge has a zone `margin` deep inside the view (at most half the view) and as deep
// outside it; the step grows from 1 at the zone's inner side to `maxStep` at the edge, and
// stays `maxStep` outside.
int AutoScrollStep(int pos, int length, int margin, int maxStep);

// Where a window with a client area of `preferred` size goes, with `frame` around it, centred
// on `centre` as far as `available` allows: it shrinks to fit (never below `minimum`) and moves
// so that its frame lies inside `available`, its top-left corner first. Gives the client area.
QRect FitWindow(const QRect& available, const QMargins& frame, QSize preferred, QSize minimum,
                QPoint centre);

} // namespace reorder
