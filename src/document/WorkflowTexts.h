// The words the workflows show, exactly as the user reads them. Texts meant for the status text
// write one "&" as "&&" (the status text shows "&&" as "&"); UiServices renders them. Questions
// and warnings are shown as they stand.
#pragma once

#include <QString>

namespace WorkflowTexts {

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

inline QString AskOpenSavedBank(const QString& bankPath) {
    return bankPath +
           QStringLiteral(
               " successfully written.\nWould you like to open the bank with Palvisto ?");
}

inline QString ExtractFolderTitle() {
    return QStringLiteral("Choose the folder you want the presets extracted to");
}

// A path or name shown inside a status text: every "&" doubled, so that it shows as it is.
inline QString ForStatusText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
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

// Status texts of an extraction.
inline QString CouldNotWrite(const QString& path) {
    return QStringLiteral("Could not write to file ") + ForStatusText(path);
}
inline QString ExtractionDone(qsizetype presetCount, const QString& folder) {
    return QStringLiteral("Successfully wrote %1 presets to %2")
        .arg(QString::number(presetCount), ForStatusText(folder));
}

} // namespace WorkflowTexts
