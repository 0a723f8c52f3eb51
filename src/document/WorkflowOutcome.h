// What a workflow ended with, for the face that started it to turn into its own words and exit
// status. The workflow has already shown what the kind says it shows.
#pragma once

#include <QString>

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
    QString reason; // the system's words, when it gave any

    bool Succeeded() const { return kind == Kind::Done; }

    static WorkflowOutcome Of(Kind kind, QString path = {}, QString reason = {}) {
        return {kind, std::move(path), std::move(reason)};
    }
};
