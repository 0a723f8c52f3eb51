// Where a drop would put the dragged block of the Reorder list, relative to the row that carries
// the mark.
#pragma once

enum class DropMark : int {
    None = 0,
    Before = 1, // a line along the row's top edge (above the divider on the divider's row)
    After = 2,  // a line along the row's bottom edge
};
