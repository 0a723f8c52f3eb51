// The line above the Reorder list: how many of the bank's slots the presets take, and what
// becomes of the other slots or of the presets past them.
#pragma once

#include <QString>

namespace reorder {

// The line for `presets` presets in a bank of `slotCount` slots, the free slots filled with the
// empty preset when `fill` is true: "6 of 128 slots; the other 122 get the empty preset",
// "128 of 128 slots; 2 more are not in the bank", "128 of 128 slots". Translated, with the
// plural forms of the user's language.
QString SlotSummary(int presets, int slotCount, bool fill);

} // namespace reorder
