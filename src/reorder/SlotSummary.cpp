#include "reorder/SlotSummary.h"

#include "reorder/ReorderArithmetic.h"

#include <QCoreApplication>

#include <algorithm>

namespace reorder {

namespace {

// The texts are the dialog's, and translators know them under its name. Each count is a
// numerus form; the English singulars come from the English translation the programs load.
QString WhatTheFreeSlotsGet(const SlotUse& use, bool fill) {
    if (use.taken == 0) {
        return fill ? QCoreApplication::translate(
                          "CBankReorderDlg", "; all %n get the empty preset", nullptr, use.free)
                    : QCoreApplication::translate("CBankReorderDlg",
                                                  "; all %n are left as they are on the unit",
                                                  nullptr, use.free);
    }
    return fill ? QCoreApplication::translate(
                      "CBankReorderDlg", "; the other %n get the empty preset", nullptr, use.free)
                : QCoreApplication::translate("CBankReorderDlg",
                                              "; the other %n are left as they are on the unit",
                                              nullptr, use.free);
}

} // namespace

QString SlotSummary(int presets, int slotCount, bool fill) {
    slotCount = std::max(slotCount, 0);
    const SlotUse use = SlotUseOf(presets, slotCount);
    QString text =
        QCoreApplication::translate("CBankReorderDlg", "%1 of %n slots", nullptr, slotCount)
            .arg(use.taken);
    if (use.leftOut > 0) {
        text += QCoreApplication::translate("CBankReorderDlg", "; %n more are not in the bank",
                                            nullptr, use.leftOut);
    } else if (use.free > 0) {
        text += WhatTheFreeSlotsGet(use, fill);
    }
    return text;
}

} // namespace reorder
