// What a workflow ended with, for the face that started it to turn into its own words and exit
// status. `told` says whether the user already knows how it ended, so a face adds words of its
// own only when it is false.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

// What a build saved: the bank file, its model and bank, and how many presets it holds when
// the model has no empty preset to fill the other slots with.
struct SavedBank {
    QString path;
    uint8_t modelByte = 0;
    int bankIndex = 0; // 0 for bank A
    std::optional<qsizetype> partialPresets;

    bool Partial() const { return partialPresets.has_value(); }
};

struct WorkflowOutcome {
    enum class Kind {
        Done,           // the bank was saved (the status says where), or every preset was extracted
        Cancelled,      // the user (or the command line's answers) stopped it; nothing written
        NotABank,       // a file that is neither a folder nor a bank; the default prompt is shown,
                        // or for a single preset the text that says to drop its folder
        NothingToDo,    // nothing at the path (or no path): nothing shown
        CouldNotRead,   // a bank to extract (nothing shown) or a preset being built (told)
        CouldNotWrite,  // the bank (told) or some preset files (the status text names the last)
        BankNotOfModel, // the chosen bank is none of the model's; nothing shown, reason says it
        MixedModels,    // the folder's presets are of more than one model (told); nothing written
        NoPresets,      // the bank would hold no preset: none taken, no slot filled (told);
                        // nothing written
    };
    Kind kind = Kind::NothingToDo;
    QString path;   // the path the outcome is about: the bank, the preset, the failed target
    QString reason; // the system's words, when it gave any; for NotABank, what the file is instead
                    // when it is a dump of another kind
    // The user already knows how it ended: a warning or a status text said it, or it ended at
    // their own answer to a question or dialog. False for a stop asked for while the work ran.
    bool told = false;
    // What a build saved; none for every other ending.
    std::optional<SavedBank> saved;

    bool Succeeded() const { return kind == Kind::Done; }

    // An ending the user has not been told of.
    static WorkflowOutcome Of(Kind kind, QString path = {}, QString reason = {}) {
        return {kind, std::move(path), std::move(reason), false, std::nullopt};
    }
    // An ending the user has been told of, or chose.
    static WorkflowOutcome Told(Kind kind, QString path = {}, QString reason = {}) {
        return {kind, std::move(path), std::move(reason), true, std::nullopt};
    }
};
