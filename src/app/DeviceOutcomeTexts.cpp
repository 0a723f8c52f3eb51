/*
 * Turns a DeviceOutcome into the text the user reads. Hint picks advice by the kind of outcome,
 * Warning joins the outcome's message and that advice, and Cancelled counts how far a stopped send
 * or backup got. Every sentence goes through QCoreApplication::translate under the
 * "DeviceOutcomeTexts" context, so translations are keyed by these exact source strings and change
 * with them.
 */
#include "DeviceOutcomeTexts.h"

#include <QCoreApplication>

namespace DeviceOutcomeTexts {

QString Hint(DeviceOutcome::Kind kind) {
    using Kind = DeviceOutcome::Kind;
    // Kinds that need no advice return an empty string, which Warning reads as the message alone.
    switch (kind) {
    case Kind::Done:
    case Kind::DoneUnconfirmed:
    case Kind::Cancelled:
    case Kind::CannotKeep:   // the app sends at no pace
    case Kind::NotOnePreset: // the app chooses no place for a bank
        return {};
    case Kind::NoPort:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts",
            "Connect the Axe-Fx II by USB and switch it on, then try again, or "
            "choose its port in Device > Ports...");
    case Kind::PortBusy:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts", "An editor for the unit, or a second Kestrune, may hold it.");
    case Kind::PortGone:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts", "Once its port shows again in Device > Ports..., try again; "
                                  "presets that went through before it stopped are on the unit.");
    // A unit that never answered and one that stopped answering get the same checks.
    case Kind::NoAnswer:
    case Kind::Timeout:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts", "Check that the unit is switched on, that the port in Device > "
                                  "Ports... is the unit's, and that the cable carries both ways, "
                                  "then try again.");
    case Kind::ModelMismatch:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts", "Send a file made for the unit's model, or connect the unit the "
                                  "file was made for.");
    case Kind::UnitError:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts",
            "Leave any edit page on the unit and try again; if the unit still "
            "refuses it, the file may not suit its firmware.");
    // A broken dump and a short dump share one hint.
    case Kind::BrokenDump:
    case Kind::ShortDump:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts", "Nothing was written. Try the backup again, and keep other MIDI "
                                  "programs off the port while it runs.");
    case Kind::NotADump:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts", "Choose a preset or a bank saved from an Axe-Fx II, XL or XL+.");
    case Kind::BankNotOfModel:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts", "Choose one of the unit's banks: A to C on the Axe-Fx II, A to F "
                                  "on the XL and XL+.");
    case Kind::CouldNotRead:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts",
            "Check that the file is still there and readable, then try again.");
    case Kind::CouldNotWrite:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts",
            "Nothing was written. Choose a folder you may write to, with room "
            "for the file, then try again.");
    case Kind::TargetExists:
        return QCoreApplication::translate("DeviceOutcomeTexts",
                                           "Choose another name, or agree to replace the file.");
    case Kind::UnknownModel:
        return QCoreApplication::translate(
            "DeviceOutcomeTexts", "Kestrune works with the Axe-Fx II, XL and XL+: check that the "
                                  "port in Device > Ports... is the unit's.");
    }
    // Reached only for a value outside the listed kinds, such as one cast from an integer; because
    // the switch has no default, a compiler can warn when a kind is added without a case.
    return {};
}

QString Warning(const DeviceOutcome& outcome) {
    // With Kind::Timeout and message "No reply.", the result is "No reply.", a blank line, then
    // the check-the-unit hint; with Kind::Done it is "No reply." alone.
    const QString hint = Hint(outcome.kind);
    return hint.isEmpty() ? outcome.message : outcome.message + QLatin1String("\n\n") + hint;
}

QString Cancelled(const DeviceOutcome& outcome, bool sending) {
    // For a send, %n is the total and picks the plural form, while %1 is the count done: total 128
    // with 37 done reads "37 of 128 presets".
    if (sending) {
        //: %1 presets sent of %n.
        QString stopped =
            QCoreApplication::translate("DeviceOutcomeTexts",
                                        "Sending stopped: %1 of %n presets went to the unit.",
                                        nullptr, outcome.presetTotal)
                .arg(outcome.presetsDone);
        // The presets that went replaced some of the unit's: where those are is said too.
        if (!outcome.keptIn.isEmpty())
            //: %1 is a folder.
            stopped += u' ' + QCoreApplication::translate(
                                  "DeviceOutcomeTexts", "What the unit held before is kept in %1.")
                                  .arg(outcome.keptIn);
        // With keptIn empty, no folder is named.
        return stopped;
    }
    //: %n counts the presets received.
    return QCoreApplication::translate("DeviceOutcomeTexts",
                                       "Backup stopped after %n presets; nothing was written.",
                                       nullptr, outcome.presetsDone);
}

} // namespace DeviceOutcomeTexts
