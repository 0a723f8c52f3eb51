#include "reorder/ReorderArithmetic.h"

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

} // namespace reorder
