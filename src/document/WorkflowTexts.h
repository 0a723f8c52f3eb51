// The words the workflows show, exactly as the user reads them. Texts meant for the status text
// write one "&" as "&&" (the status text shows "&&" as "&"); UiServices renders them. Questions
// and warnings are shown as they stand.
#pragma once

#include "UiServices.h"
#include "sysex/PresetCheck.h"

#include <QString>
#include <vector>

namespace WorkflowTexts {

// A path or name shown inside a status text: every "&" doubled, so that it shows as it is.
inline QString ForStatusText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// What the status text says while nothing is under way.
inline QString DefaultPrompt() {
    return QStringLiteral(
        "Drag && drop a folder containing presets\n or a bank file for extracting its presets !");
}

// After the user declined to build a bank from the first 128 presets.
inline QString FolderPrompt() {
    return QStringLiteral("Drag && drop a folder containing your presets here !");
}

inline QString ParsingFolder() {
    return QStringLiteral("Parsing folder and subfolders\nPlease wait...");
}

inline QString PresetCount(qsizetype count) {
    return QStringLiteral("The folder and its subfolders contain %1 presets").arg(count);
}

inline QString AskFirst128(const QString& countText) {
    return countText +
           QStringLiteral("\nWould you like to create the bank with the first 128 presets only ?");
}

inline QString AskOpenSavedBank(const QString& bankPath, const QString& programName) {
    return bankPath + QStringLiteral(" successfully written.\nWould you like to open the bank with ") +
           programName + QStringLiteral(" ?");
}

inline QString AskSendSavedBank(const QString& bankPath, const QString& modelName,
                                QChar bankLetter) {
    return bankPath + QStringLiteral(" successfully written.\nSend it to the %1 (bank %2) now?")
                          .arg(modelName, QString(bankLetter));
}

inline QString AskBuildEmptyBank() {
    return QStringLiteral("The folder holds no presets. Build a bank of 128 empty presets?");
}

// The letter of a bank: 'A' for index 0.
inline QChar BankLetter(int bankIndex) {
    return QChar(u'A' + bankIndex);
}

// What the save dialog proposes: bank.syx for bank A, bank-B.syx for bank B and so on.
inline QString BankFileName(int bankIndex) {
    return bankIndex == 0 ? QStringLiteral("bank.syx")
                          : QStringLiteral("bank-%1.syx").arg(BankLetter(bankIndex));
}

// Status text once a bank was saved; it stays until the next drop.
inline QString BankSaved(const QString& bankPath) {
    return QStringLiteral("Bank saved to ") + ForStatusText(bankPath);
}

// The line added to it when the model has no empty preset for the other slots.
inline QString PartialBankNote(const QString& modelName, qsizetype presetCount) {
    return QStringLiteral("No empty preset is carried for the %1: the bank holds just its %2 presets.")
        .arg(ForStatusText(modelName), QString::number(presetCount));
}

// Status text for a dropped single preset; the name is the file's.
inline QString SinglePresetDropped(const QString& fileName) {
    return ForStatusText(fileName) +
           QStringLiteral(" is a single preset: drop the folder that holds it to build a bank.");
}

// The bank chosen is none of the model's: a sentence for the face to show, e.g.
// "bank D: the Axe-Fx II has banks A to C".
inline QString BankNotOfModel(int bankIndex, const QString& modelName, int bankCount) {
    return QStringLiteral("bank %1: the %2 has banks A to %3")
        .arg(QString(BankLetter(bankIndex)), modelName, QString(BankLetter(bankCount - 1)));
}

// Warning (Tell) for a folder whose presets are of more than one model: one line a model, with
// how many presets are of it and one file of it.
struct ModelCount {
    QString modelName;
    qsizetype count = 0;
    QString examplePath;
};
inline QString MixedModels(const std::vector<ModelCount>& models) {
    QString text = QStringLiteral(
        "The presets are of more than one model, and a bank holds presets of one model only:");
    for (const ModelCount& model : models) {
        text += QStringLiteral("\n%1 %2 %3, such as %4")
                    .arg(QString::number(model.count), model.modelName,
                         model.count == 1 ? QStringLiteral("preset") : QStringLiteral("presets"),
                         model.examplePath);
    }
    return text;
}

inline QString ExtractFolderTitle() {
    return QStringLiteral("Choose the folder you want the presets extracted to");
}

// Warning (Tell) for a preset file that bank assembly skips.
inline QString CouldNotOpen(const QString& path) {
    return QStringLiteral("Could not open file ") + path;
}

// Warning (Tell) for a file that was opened but could not be read or written whole.
inline QString CouldNotRead(const QString& path, const QString& reason) {
    return QStringLiteral("Could not read file %1\n%2").arg(path, reason);
}
inline QString CouldNotWriteBank(const QString& path, const QString& reason) {
    return QStringLiteral("Could not write to file %1\n%2").arg(path, reason);
}

// Warning (Tell) for a preset file whose bytes bank assembly does not take.
inline QString NotAWholePreset(const QString& path, const QString& fault) {
    return QStringLiteral("File %1 is not a whole preset: %2").arg(path, fault);
}

inline QString PresetFaultText(sysex::PresetFault fault) {
    switch (fault) {
    case sysex::PresetFault::NoHeaderFirst:
        return QStringLiteral("it does not begin with a preset's header message");
    case sysex::PresetFault::OtherModel:
        return QStringLiteral("it is not of the bank's model");
    case sysex::PresetFault::BrokenMessage:
        return QStringLiteral("a message in it is cut short or broken");
    case sysex::PresetFault::WrongCheckByte:
        return QStringLiteral("a message in it has a wrong check byte");
    case sysex::PresetFault::NoFooterLast:
        return QStringLiteral("it is cut short: its footer message is missing");
    case sysex::PresetFault::TooLarge:
        return QStringLiteral("it is larger than any preset");
    case sysex::PresetFault::None:
        break;
    }
    return {};
}

// One entry the folder scan left out: a line of the command line's warnings.
inline QString SkippedEntryLine(const ::SkippedEntry& entry) {
    return QStringLiteral("skipped %1: %2").arg(entry.path, entry.reason);
}

// The one warning (Tell) listing what the folder scan left out: the first few, then how many more.
inline QString SkippedEntries(const std::vector<::SkippedEntry>& skipped) {
    constexpr size_t kListed = 5;
    QString text = QStringLiteral("These entries could not be read and are left out:");
    for (size_t i = 0; i < skipped.size() && i < kListed; ++i)
        text += QStringLiteral("\n%1: %2").arg(skipped[i].path, skipped[i].reason);
    if (skipped.size() > kListed)
        text += QStringLiteral("\n... and %1 more").arg(skipped.size() - kListed);
    return text;
}

// Status texts of an extraction.
inline QString CouldNotWrite(const QString& path) {
    return QStringLiteral("Could not write to file ") + ForStatusText(path);
}
inline QString ExtractionDone(qsizetype presetCount, const QString& folder) {
    return QStringLiteral("Successfully wrote %1 presets to %2")
        .arg(QString::number(presetCount), ForStatusText(folder));
}

} // namespace WorkflowTexts
