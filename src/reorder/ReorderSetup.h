// The bank that the Reorder dialog arranges the presets for, and its fill choice.
#pragma once

#include "sysex/DumpFormat.h"

struct ReorderSetup {
    int bankCount = 3; // banks of the model: 3 (A-C) or 6 (A-F)
    int bankIndex = 0; // the bank chosen when the dialog opens, 0 for A
    // False for a model without an empty preset: its banks are partial, the fill box is off
    // and cannot be ticked.
    bool fillAvailable = true;
    bool fill = true; // the other slots get the empty preset
    int slotCount =
        sysex::kBankSlots; // slots of one bank; the presets past them are not in the bank
};
