// What the build and extract workflows show to the user or ask of the user goes through this
// interface, so that the same CKestruneDoc runs under the desktop app, the command line and the
// tests. Each question has its own method and its own answer type, so every face answers what it
// is asked. Progress and cancel are apart (WorkProgress); what follows a save is the face's own.
#pragma once

#include "files/FolderScan.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <vector>

// What the save dialog proposes when a bank is saved.
struct SaveFileRequest {
    QString initialFolder; // the dropped folder
    QString fileName = "bank.syx";
    QString defaultSuffix = "syx"; // added to a name typed without an extension
    QString filter = QCoreApplication::translate("UiServices", "Sysex Files (*.syx)");
    bool confirmOverwrite = true; // ask before replacing an existing file
};

// The save dialog's answer.
struct SaveFileChoice {
    QString path;                  // the chosen full path
    bool replaceConfirmed = false; // the user agreed to replace a file under that name
};

// One found preset as the Reorder dialog shows it.
using ReorderPreset = ScannedPreset;

// What the Reorder dialog is opened on: every preset found, in scan order, and the bank's model.
// The presets are the scan's own store, shared: a copy of the request copies none of them.
struct ReorderRequest {
    ScannedPresets presets;
    uint8_t modelByte = 3;
    int bankCount = 3;         // banks of the model: the choice offers A up to this many
    bool fillAvailable = true; // the model has an empty preset for the other slots
};

// The Reorder dialog's answer on OK.
struct ReorderAnswer {
    QStringList order; // every path, in the user's order; the document keeps the first 128
    int bankIndex = 0; // 0 for bank A
    bool fillFreeSlots = true;
    QMap<QString, QString> names; // presets renamed for this bank, by path (BankPlan::names)
    // Or `order` as the rows of the request's presets, each once, which makes no path
    // for the presets that are not taken; it stands for the order when it is not empty.
    std::vector<uint32_t> rows = {};
};

// The answer to "build the bank from the first 128 presets?".
enum class KeepFirst128 { Keep, Cancel };
// The answer to "the folder holds no presets: build a bank of 128 empty presets?".
enum class EmptyBank { Build, Cancel };

class UiServices {
public:
    virtual ~UiServices() = default;

    // The status text of the main window; "\n" breaks the line, "&&" shows as one "&".
    virtual void SetStatusText(const QString& text) = 0;
    // More than 128 presets were found: build the bank from the first 128?
    virtual KeepFirst128 AskKeepFirst128(qsizetype found) = 0;
    // A warning that returns when the user has read it (OK).
    virtual void Tell(const QString& text) = 0;
    // What the folder scan left out, told once after the scan; never called with none.
    virtual void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) = 0;
    // The chosen path, or none on Cancel.
    virtual std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) = 0;
    // A file-system folder path, or none on Cancel.
    virtual std::optional<QString> BrowseForFolder(const QString& title) = 0;
    // Runs the Reorder dialog modally on every preset found; none on Cancel.
    virtual std::optional<ReorderAnswer> RunReorderDialog(const ReorderRequest& request) = 0;
    // The folder holds no presets: build a bank of 128 empty presets?
    virtual EmptyBank AskBuildEmptyBank() = 0;
};
