/*
 * Works out block moves on plain rows: PlaceBlock turns a drop position into the block's landing
 * row and adjusted target, and MoveSelection applies it by taking the block out and inserting it
 * back. Keyboard and end-of-bank moves become drop positions for that same path; the rest gives
 * slot, scrolling and window-placement numbers.
 */
#include "reorder/ReorderArithmetic.h"

#include "sysex/DumpFormat.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace reorder {

namespace {

// Ascending indices of the selected items, the form PlaceBlock and the target functions take.
std::vector<int> SelectedIndices(std::span<const ReorderItem> items) {
    std::vector<int> indices;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].selected) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

// The selected items out of `items`, in their order; `items` keeps the others.
std::vector<ReorderItem> TakeOut(std::vector<ReorderItem>& items, const std::vector<int>& picked) {
    std::vector<ReorderItem> block;
    block.reserve(picked.size());
    for (int index : picked) {
        block.push_back(std::move(items[static_cast<size_t>(index)]));
    }
    // Erases from the highest index down, so each erase leaves the indices still to be erased
    // where they were.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
        items.erase(items.begin() + *it);
    }
    return block;
}

} // namespace

DropPosition DropPositionAt(int hitIndex, int y, int top, int bottom) {
    if (hitIndex < 0) {
        return {-1, false};
    }
    // Example: top 10, bottom 30 gives middle 20; y 20 goes before the item, y 21 after.
    const int middle = (top + bottom) / 2;
    return {hitIndex, y > middle};
}

int MoveSelection(std::vector<ReorderItem>& items, DropPosition at) {
    const std::vector<int> picked = SelectedIndices(items);
    if (picked.empty()) {
        return at.target;
    }
    // Worked out before TakeOut, since PlaceBlock needs the count and indices with the block still
    // in.
    const BlockPlacement placement = PlaceBlock(static_cast<int>(items.size()), picked, at);
    std::vector<ReorderItem> block = TakeOut(items, picked);
    items.insert(items.begin() + placement.firstRow, std::make_move_iterator(block.begin()),
                 std::make_move_iterator(block.end()));
    return placement.target;
}

BlockPlacement PlaceBlock(int count, std::span<const int> selectedRows, DropPosition at) {
    if (selectedRows.empty()) {
        return {0, at.target};
    }
    const int staying = count - static_cast<int>(selectedRows.size());
    if (at.target < 0) {
        return {staying, at.target};
    }
    // The target keeps pointing at the same item, or at the one that takes its place when it
    // is in the block itself.
    const auto before = std::lower_bound(selectedRows.begin(), selectedRows.end(), at.target);
    // Example: 6 rows, rows 1 and 3 selected, target 4 before: two selected rows precede it, so
    // target 2 and firstRow 2, which is before old item 4 among the rows 0, 2, 4, 5 that stay.
    const int target = at.target - static_cast<int>(before - selectedRows.begin());
    // Summed in long long so target + 1 cannot overflow; the min with `staying` turns any
    // overshoot into an append.
    const long long wanted = static_cast<long long>(target) + (at.insertAfter ? 1 : 0);
    return {static_cast<int>(std::min<long long>(wanted, staying)), target};
}

DropPosition BlockMoveTarget(std::span<const ReorderItem> items, BlockMove move) {
    return BlockMoveTarget(static_cast<int>(items.size()), SelectedIndices(items), move);
}

DropPosition BlockMoveTarget(int count, std::span<const int> selectedRows, BlockMove move) {
    if (selectedRows.empty()) {
        return {-1, false};
    }
    switch (move) {
    case BlockMove::Up:
        return {std::max(selectedRows.front() - 1, 0), false};
    case BlockMove::Down:
        // Past the last row there is no item to follow, so this becomes an append.
        return selectedRows.back() + 1 < count ? DropPosition{selectedRows.back() + 1, true}
                                               : DropPosition{-1, false};
    case BlockMove::ToTop:
        return {0, false};
    case BlockMove::ToBottom:
        break;
    }
    return {-1, false};
}

DropPosition EndOfBankTarget(std::span<const ReorderItem> items, int slotCount) {
    return EndOfBankTarget(static_cast<int>(items.size()), SelectedIndices(items), slotCount);
}

DropPosition EndOfBankTarget(int count, std::span<const int> selectedRows, int slotCount) {
    std::vector<int> others;
    for (int row = 0; row < count; ++row) {
        if (!std::binary_search(selectedRows.begin(), selectedRows.end(), row)) {
            others.push_back(row);
        }
    }
    const int blockSize = count - static_cast<int>(others.size());
    if (blockSize == 0) {
        return {-1, false};
    }
    // Where the block starts among the items that stay.
    const int start = std::clamp(slotCount - blockSize, 0, static_cast<int>(others.size()));
    // The start lies past every item that stays, so the block is appended.
    if (start == static_cast<int>(others.size())) {
        return {-1, false};
    }
    return {others[static_cast<size_t>(start)], false};
}

QString SlotLabel(int bankIndex, int row, int slotCount) {
    if (row < 0 || row >= slotCount) {
        return {};
    }
    return QString::fromStdString(sysex::SlotLabel(bankIndex, row));
}

int DividerRow(int count, int slotCount) {
    // A negative slotCount counts as 0, putting the divider of any non-empty list at row 0.
    return count > slotCount ? std::max(slotCount, 0) : -1;
}

SlotUse SlotUseOf(int count, int slotCount) {
    // Example: 6 presets, 4 slots: taken 4, free 0, left out 2; with 3 presets, taken 3, free 1,
    // left out 0.
    const int taken = std::clamp(count, 0, std::max(slotCount, 0));
    return {taken, std::max(slotCount, 0) - taken, std::max(count, 0) - taken};
}

int AutoScrollStep(int pos, int length, int margin, int maxStep) {
    // Capping the zone at half the view keeps the two edge zones apart: length 30, margin 20 gives
    // zone 15.
    const int zone = std::min(margin, length / 2);
    if (zone <= 0 || maxStep <= 0 || pos < -margin || pos >= length + margin) {
        return 0;
    }
    // 1 on the zone's inner side, `zone` on the edge's last pixel and beyond.
    int depth = 0;
    int direction = 0;
    if (pos < zone) {
        depth = zone - pos;
        direction = -1;
    } else if (pos >= length - zone) {
        depth = pos - (length - zone) + 1;
        direction = 1;
    } else {
        return 0;
    }
    depth = std::min(depth, zone);
    // Rounded up. Example: length 200, margin 20, maxStep 10: pos 19 gives depth 1, step 1; pos 0
    // or -5 gives depth 20, step 10.
    const int step = (depth * maxStep + zone - 1) / zone;
    return direction * std::clamp(step, 1, maxStep);
}

QRect FitWindow(const QRect& available, const QMargins& frame, QSize preferred, QSize minimum,
                QPoint centre) {
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The minimum wins over the available area, so a small screen can get a window larger than it.
    const QSize size = preferred.boundedTo(available.size() - frameSize).expandedTo(minimum);
    QRect outer(QPoint(0, 0), size + frameSize);
    outer.moveCenter(centre);
    // Right and bottom first, so that a window larger than the area keeps its title bar and
    // its left edge on the screen.
    if (outer.right() > available.right()) {
        outer.moveRight(available.right());
    }
    if (outer.bottom() > available.bottom()) {
        outer.moveBottom(available.bottom());
    }
    if (outer.left() < available.left()) {
        outer.moveLeft(available.left());
    }
    if (outer.top() < available.top()) {
        outer.moveTop(available.top());
    }
    return outer.marginsRemoved(frame);
}

} // namespace reorder
