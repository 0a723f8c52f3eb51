// How the Reorder dialog moves its selected presets, worked on a plain copy of the list items.
//
// The dialog reads its items into a sequence in display order, lets these functions move the
// selection, and writes the sequence back. Nothing here knows about widgets or the mouse.
#pragma once

#include <QString>

#include <span>
#include <vector>

namespace reorder {

// One list item: the label shown, the preset path it stands for, and whether it is selected.
struct ReorderItem {
    QString text;
    QString data;
    bool selected = false;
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

} // namespace reorder
