// The words the workflows show, exactly as the user reads them. Texts meant for the status text
// write one "&" as "&&" (the status text shows "&&" as "&"); UiServices renders them. Questions
// and warnings are shown as they stand.
#pragma once

#include "UiServices.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"

#include <QCoreApplication>
#include <QString>
#include <vector>

// A class of static functions rather than a namespace, so that its texts have tr() and one
// context for translators.
class WorkflowTexts {
    Q_DECLARE_TR_FUNCTIONS(WorkflowTexts)

public:
    // A path or name shown inside a status text: every "&" doubled, so that it shows as it is.
    static QString ForStatusText(const QString& text) {
        QString escaped = text;
        return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    }

    // What the status text says while nothing is under way.
    static QString DefaultPrompt() {
        return tr("Drag && drop a folder containing presets\n or a bank file for extracting its "
                  "presets !");
    }

    // After the user declined to build a bank from the first 128 presets.
    static QString FolderPrompt() {
        return tr("Drag && drop a folder containing your presets here !");
    }

    static QString ParsingFolder() { return tr("Parsing folder and subfolders\nPlease wait..."); }

    // A numerus form: the English one preset comes from the English translation.
    static QString PresetCount(qsizetype count) {
        return tr("The folder and its subfolders contain %n presets", nullptr,
                  static_cast<int>(count));
    }

    static QString AskFirst128(const QString& countText) {
        return countText + QLatin1Char('\n') +
               tr("Would you like to create the bank with the first 128 presets only ?");
    }

    static QString AskOpenSavedBank(const QString& bankPath, const QString& programName) {
        //: %1 is the bank's path, %2 the desktop's program for such files.
        return tr("%1 successfully written.\nWould you like to open the bank with %2 ?")
            .arg(bankPath, programName);
    }

    static QString AskSendSavedBank(const QString& bankPath, const QString& modelName,
                                    QChar bankLetter) {
        //: %1 is the bank's path, %2 the unit's model, %3 the bank's letter.
        return tr("%1 successfully written.\nSend it to the %2 (bank %3) now?")
            .arg(bankPath, modelName, QString(bankLetter));
    }

    static QString AskBuildEmptyBank() {
        return tr("The folder holds no presets. Build a bank of 128 empty presets?");
    }

    // The letter of a bank: 'A' for index 0.
    static QChar BankLetter(int bankIndex) {
        return QChar::fromLatin1(sysex::BankLetter(bankIndex));
    }

    // What the save dialog proposes: bank.syx for bank A, bank-B.syx for bank B and so on.
    static QString BankFileName(int bankIndex) {
        return bankIndex == 0 ? QStringLiteral("bank.syx")
                              : QStringLiteral("bank-%1.syx").arg(BankLetter(bankIndex));
    }

    // Status text once a bank was saved; it stays until the next drop.
    static QString BankSaved(const QString& bankPath) {
        return tr("Bank saved to %1").arg(ForStatusText(bankPath));
    }

    // The line added to it when the model has no empty preset for the other slots.
    static QString PartialBankNote(const QString& modelName, qsizetype presetCount) {
        //: %1 is the model's name; %n counts the presets in the bank.
        return tr("No empty preset is carried for the %1: the bank holds just its %n presets.",
                  nullptr, static_cast<int>(presetCount))
            .arg(ForStatusText(modelName));
    }

    // Status text for a dropped single preset; the name is the file's.
    static QString SinglePresetDropped(const QString& fileName) {
        return tr("%1 is a single preset: drop the folder that holds it to build a bank.")
            .arg(ForStatusText(fileName));
    }

    // Status text for a dropped dump of another kind: what the file is, as the file system calls
    // it and as dumpfile::OtherDumpDescription says it.
    static QString OtherDumpDropped(const QString& fileName, const QString& description) {
        //: %1 is the file's name, %2 what it is: a cab dump, a first-generation bank.
        return tr("%1 is %2; only a bank is cut into presets.")
            .arg(ForStatusText(fileName), ForStatusText(description));
    }

    // The bank chosen is none of the model's: a sentence for the face to show, e.g.
    // "bank D: the Axe-Fx II has banks A to C".
    static QString BankNotOfModel(int bankIndex, const QString& modelName, int bankCount) {
        return tr("bank %1: the %2 has banks A to %3")
            .arg(QString(BankLetter(bankIndex)), modelName, QString(BankLetter(bankCount - 1)));
    }

    // Warning (Tell) for a folder whose presets are of more than one model: one line a model, with
    // how many presets are of it and one file of it.
    struct ModelCount {
        QString modelName;
        qsizetype count = 0;
        QString examplePath;
    };
    static QString MixedModels(const std::vector<ModelCount>& models) {
        QString text = tr(
            "The presets are of more than one model, and a bank holds presets of one model only:");
        for (const ModelCount& model : models) {
            text += QLatin1Char('\n');
            //: %n is how many, %1 the model's name, %2 the path of one of them.
            text += tr("%n %1 presets, such as %2", nullptr, static_cast<int>(model.count))
                        .arg(model.modelName, model.examplePath);
        }
        return text;
    }

    // The preset's data blocks do not fit the bank's: the reason of NotAWholePreset.
    static QString OtherBlockCount(int blocks, int belonging) {
        //: %n and %1 count data blocks.
        return tr("it has %n data blocks where %1 belong", nullptr, blocks)
            .arg(QString::number(belonging));
    }

    // Warning (Tell) for a build that would hold no preset: no preset was taken and the free
    // slots are not filled.
    static QString NoPresetToBuild() {
        return tr("No bank was written: it would hold no preset, since none was taken and the "
                  "free slots are not filled with empty presets.");
    }

    static QString ExtractFolderTitle() {
        return tr("Choose the folder you want the presets extracted to");
    }

    // Warning (Tell) for a preset file that bank assembly skips.
    static QString CouldNotOpen(const QString& path) {
        return tr("Could not open file %1").arg(path);
    }

    // Warning (Tell) for a file that was opened but could not be read or written whole.
    static QString CouldNotRead(const QString& path, const QString& reason) {
        return tr("Could not read file %1\n%2").arg(path, reason);
    }
    static QString CouldNotWriteBank(const QString& path, const QString& reason) {
        return tr("Could not write to file %1\n%2").arg(path, reason);
    }

    // Warning (Tell) for a preset file whose bytes bank assembly does not take.
    static QString NotAWholePreset(const QString& path, const QString& fault) {
        return tr("File %1 is not a whole preset: %2").arg(path, fault);
    }

    // A preset renamed in the Reorder dialog whose footer does not match its values.
    static QString NotRenamed(const QString& path) {
        //: %1 is a preset file.
        return tr("%1 was left out of the bank: it is damaged (its footer does not match the "
                  "values of its data blocks), and a new name would hide that.")
            .arg(path);
    }

    static QString PresetFaultText(sysex::PresetFault fault) {
        switch (fault) {
        case sysex::PresetFault::NoHeaderFirst:
            return tr("it does not begin with a preset's header message");
        case sysex::PresetFault::OtherModel:
            return tr("it is not of the bank's model");
        case sysex::PresetFault::BrokenMessage:
            return tr("a message in it is cut short or broken");
        case sysex::PresetFault::WrongCheckByte:
            return tr("a message in it has a wrong check byte");
        case sysex::PresetFault::NoFooterLast:
            return tr("it is cut short: its footer message is missing");
        case sysex::PresetFault::TooLarge:
            return tr("it is larger than any preset");
        case sysex::PresetFault::OtherBlockCount:
            return tr("it has another number of data blocks than the bank's presets");
        case sysex::PresetFault::None:
            break;
        }
        return {};
    }

    // One entry the folder scan left out: a line of the command line's warnings.
    static QString SkippedEntryLine(const ::SkippedEntry& entry) {
        return tr("skipped %1: %2").arg(entry.path, entry.reason);
    }

    // The one warning (Tell) listing what the folder scan left out: the first few, then how many
    // more.
    static QString SkippedEntries(const std::vector<::SkippedEntry>& skipped) {
        constexpr size_t kListed = 5;
        QString text = tr("These entries could not be read and are left out:");
        for (size_t i = 0; i < skipped.size() && i < kListed; ++i)
            text += QStringLiteral("\n%1: %2").arg(skipped[i].path, skipped[i].reason);
        if (skipped.size() > kListed)
            text += QLatin1Char('\n') + tr("... and %1 more").arg(skipped.size() - kListed);
        return text;
    }

    // Status texts of an extraction.
    static QString CouldNotWrite(const QString& path) {
        return tr("Could not write to file %1").arg(ForStatusText(path));
    }
    static QString ExtractionDone(qsizetype presetCount, const QString& folder) {
        //: %n counts the presets written, %1 is the folder.
        return tr("Successfully wrote %n presets to %1", nullptr, static_cast<int>(presetCount))
            .arg(ForStatusText(folder));
    }
};
