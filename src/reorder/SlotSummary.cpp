#include "reorder/SlotSummary.h"

#include "reorder/ReorderArithmetic.h"

#include <QCoreApplication>

#include <algorithm>

namespace reorder {

namespace {

// The texts are the dialog's, and translators know them under its name. Each count is a
// numerus form, so that a language with several plurals gets them all. Qt takes the plural
// forms from a translation only; the project ships none for English, so the English singulars
// stand in the source as texts of their own.
QString Counted(const char* singular, const char* plural, int n) {
    return QCoreApplication::translate("CBankReorderDlg", n == 1 ? singular : plural, nullptr, n);
}

QString WhatTheFreeSlotsGet(const SlotUse& use, bool fill) {
    if (use.taken == 0) {
        return fill ? QCoreApplication::translate(
                          "CBankReorderDlg", "; all %n get the empty preset", nullptr, use.free)
                    : QCoreApplication::translate("CBankReorderDlg",
                                                  "; all %n are left as they are on the unit",
                                                  nullptr, use.free);
    }
    return fill
               ? Counted(
                     QT_TRANSLATE_N_NOOP("CBankReorderDlg", "; the other %n gets the empty preset"),
                     QT_TRANSLATE_N_NOOP("CBankReorderDlg", "; the other %n get the empty preset"),
                     use.free)
               : Counted(QT_TRANSLATE_N_NOOP("CBankReorderDlg",
                                             "; the other %n is left as it is on the unit"),
                         QT_TRANSLATE_N_NOOP("CBankReorderDlg",
                                             "; the other %n are left as they are on the unit"),
                         use.free);
}

} // namespace

QString SlotSummary(int presets, int slotCount, bool fill) {
    slotCount = std::max(slotCount, 0);
    const SlotUse use = SlotUseOf(presets, slotCount);
    QString text =
        QCoreApplication::translate("CBankReorderDlg", "%1 of %n slots", nullptr, slotCount)
            .arg(use.taken);
    if (use.leftOut > 0) {
        text += Counted(QT_TRANSLATE_N_NOOP("CBankReorderDlg", "; %n more is not in the bank"),
                        QT_TRANSLATE_N_NOOP("CBankReorderDlg", "; %n more are not in the bank"),
                        use.leftOut);
    } else if (use.free > 0) {
        text += WhatTheFreeSlotsGet(use, fill);
    }
    return text;
}

} // namespace reorder
