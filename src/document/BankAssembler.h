// A bank's bytes from preset files in the user's order, without any user interface: each preset
// read whole, checked against the bank's model and data blocks, renumbered for its slot; the
// other slots filled with the empty preset when asked and the model has one. What it left out
// comes back as typed faults for the face to tell.
#pragma once

#include "files/FileContentIo.h"
#include "files/WorkProgress.h"
#include "sysex/PresetCheck.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

struct BankPlan {
    QStringList paths; // in slot order; at most the bank's slots are taken
    uint8_t bankIndex = 0;
    bool fillFreeSlots = true;
    // The bank's model; none takes that of the first preset taken.
    std::optional<uint8_t> model;
    // New names for this bank only, by path: the preset takes the name in the bank, its file
    // stays as it is. Each is a preset's name (sysex::CheckPresetName finds no fault).
    QMap<QString, QString> names;
    // Presets of the XL taken into a bank of the XL+ (model), or the other way, with their model
    // byte and check bytes rewritten for it as they are read.
    bool convertOtherModel = false;
};

// A preset file that took no slot, and why.
struct LeftOutPreset {
    enum class Why {
        CouldNotOpen, // no regular file could be opened, or it is too short for a header
        NotWhole,     // its bytes are no whole single preset of the bank's model and blocks
        // Given a new name, but its footer does not match its values (a value changed after the
        // unit wrote it): a rename would write a footer that hides that.
        NotRenamed,
    };
    QString path;
    Why why = Why::CouldNotOpen;
    sysex::PresetFault fault = sysex::PresetFault::None;
    // For OtherBlockCount: the preset's data blocks and the bank's, when the bank has a count.
    int presetBlocks = 0;
    std::optional<int> bankBlocks;
};

struct AssembledBank {
    enum class Ending {
        Assembled,  // bytes hold the bank
        Cancelled,  // the user asked to stop between two presets
        ReadFailed, // a preset opened but could not be read whole: failedPath, failedReason
        NoPresets,  // no preset taken and nothing to fill with: a file of no bytes is no bank
    };
    Ending ending = Ending::Assembled;
    std::vector<uint8_t> bytes;
    uint8_t model = 0;
    size_t presetsTaken = 0;
    size_t presetsConverted = 0; // of those taken, the ones rewritten for the bank's model
    size_t messagesConverted = 0;
    std::vector<LeftOutPreset> leftOut; // in the order met
    QString failedPath;
    QString failedReason;
};

// progress may be null. Every file is read through io.
AssembledBank AssembleBank(const BankPlan& plan, FileContentIo& io, WorkProgress* progress);
