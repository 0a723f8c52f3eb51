#include "reorder/ReorderArithmetic.h"

#include "sysex/DumpFormat.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace reorder {

namespace {

std::vector<int> SelectedIndices(std::span<const ReorderItem> items) {
    std::vector<int> indices;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].selected) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

// Removes the picked items, highest index first, and gives them back in ascending order. The
// target keeps pointing at the same item (or at the one that took its place when it was picked).
std::vector<ReorderItem> TakeOut(std::vector<ReorderItem>& items, const std::vector<int>& picked,
                                 int& target) {
    std::vector<ReorderItem> block;
    block.reserve(picked.size());
    for (int index : picked) {
        block.push_back(std::move(items[static_cast<size_t>(index)]));
    }
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
        items.erase(items.begin() + *it);
        if (*it < target) {
            --target;
        }
    }
    return block;
}

void PutBack(std::vector<ReorderItem>& items, std::vector<ReorderItem>& block, DropPosition at) {
    for (size_t k = 0; k < block.size(); ++k) {
        size_t slot = items.size();
        if (at.target >= 0) {
            const size_t wanted = static_cast<size_t>(at.target) + (at.insertAfter ? 1 : 0) + k;
            slot = std::min(wanted, items.size());
        }
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(slot), std::move(block[k]));
    }
}

} // namespace

DropPosition DropPositionAt(int hitIndex, int y, int top, int bottom) {
    if (hitIndex < 0) {
        return {-1, false};
    }
    const int middle = (top + bottom) / 2;
    return {hitIndex, y > middle};
}

int MoveSelection(std::vector<ReorderItem>& items, DropPosition at) {
    const std::vector<int> picked = SelectedIndices(items);
    if (picked.empty()) {
        return at.target;
    }
    std::vector<ReorderItem> block = TakeOut(items, picked, at.target);
    PutBack(items, block, at);
    return at.target;
}

DropPosition BlockMoveTarget(std::span<const ReorderItem> items, BlockMove move) {
    const std::vector<int> picked = SelectedIndices(items);
    if (picked.empty()) {
        return {-1, false};
    }
    const int count = static_cast<int>(items.size());
    switch (move) {
    case BlockMove::Up:
        return {std::max(picked.front() - 1, 0), false};
    case BlockMove::Down:
        return picked.back() + 1 < count ? DropPosition{picked.back() + 1, true}
                                         : DropPosition{-1, false};
    case BlockMove::ToTop:
        return {0, false};
    case BlockMove::ToBottom:
        break;
    }
    return {-1, false};
}

DropPosition EndOfBankTarget(std::span<const ReorderItem> items, int slotCount) {
    std::vector<int> others;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].selected) {
            others.push_back(static_cast<int>(i));
        }
    }
    const int blockSize = static_cast<int>(items.size() - others.size());
    if (blockSize == 0) {
        return {-1, false};
    }
    // Where the block starts among the items that stay.
    const int start = std::clamp(slotCount - blockSize, 0, static_cast<int>(others.size()));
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
    return count > slotCount ? std::max(slotCount, 0) : -1;
}

SlotUse SlotUseOf(int count, int slotCount) {
    const int taken = std::clamp(count, 0, std::max(slotCount, 0));
    return {taken, std::max(slotCount, 0) - taken, std::max(count, 0) - taken};
}

int AutoScrollStep(int pos, int length, int margin, int maxStep) {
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
    const int step = (depth * maxStep + zone - 1) / zone;
    return direction * std::clamp(step, 1, maxStep);
}

QRect FitWindow(const QRect& available, const QMargins& frame, QSize preferred, QSize minimum,
                QPoint centre) {
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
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
