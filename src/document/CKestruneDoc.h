// The one document: every dropped or opened path arrives at OpenPath, which builds a bank from a
// folder or extracts a bank file into preset files. The document owns the bank's rules: the 128
// slots, and that each preset is a whole dump of the bank's model. It shows and asks through the
// UiServices, reports progress and learns of a cancel through the WorkProgress, and leaves what
// follows a save to the face, which reads the outcome's SavedBank.
#pragma once

#include "BankAssembler.h"
#include "UiServices.h"
#include "WorkflowOutcome.h"
#include "files/FileContentIo.h"
#include "files/WorkProgress.h"
#include "sysex/DumpFormat.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class DumpFileReader;

class CKestruneDoc {
public:
    // The slots of a bank.
    static constexpr qsizetype kBankSlots = sysex::kBankSlots;

    CKestruneDoc(UiServices& services, WorkProgress& progress);
    // Every file content read or written passes through io, which must outlive the document.
    CKestruneDoc(UiServices& services, WorkProgress& progress, FileContentIo& io);
    CKestruneDoc(const CKestruneDoc&) = delete;
    CKestruneDoc& operator=(const CKestruneDoc&) = delete;

    // The new-document step (start-up and Ctrl+N): forgets the current path, nothing else.
    bool BeginNewDocument();
    // Runs the workflow the path calls for and says how it ended; a bank built and saved is in
    // the outcome's `saved`. A path handed over again runs its workflow again. On success the
    // path becomes the current path.
    WorkflowOutcome OpenPath(const QString& path);

    // The path of the last successful open, as a desktop document keeps it; shown nowhere.
    const QString& CurrentPath() const { return m_currentPath; }
    void SetCurrentPath(const QString& path) { m_currentPath = path; }

    // Appends the single-preset files found in the folder and its subfolders, in bank order;
    // what could not be read is in SkippedEntries. False when the user cancelled.
    bool ScanFolder(const QString& folder);
    // Lets the user order the presets and choose the bank and the fill, keeps the first 128,
    // then assembles the bank in the model of the scanned presets: each preset renumbered for
    // the chosen bank, the other slots filled with the empty preset when asked and the model
    // has one. False on Cancel, for a bank the model does not have, when a preset that opened
    // cannot be read, and for a bank that would hold no preset (bank is then left untouched).
    bool BuildBank(std::vector<uint8_t>& bank);
    // Cuts the bank file into presets and writes one file per preset to a chosen folder.
    WorkflowOutcome ExtractBank(const QString& path);
    // The command line's extract: a bank file, or a .syx file of one whole preset (a one-preset
    // partial bank, an exported preset), is cut into its presets as ExtractBank does. Anything
    // else is NotABank, and nothing is shown: the window's words for it speak of dropping.
    WorkflowOutcome ExtractPresetsOf(const QString& path);

    // The presets' paths: those found, or once the Reorder dialog gave its order, those it took.
    QStringList PresetPaths() const;

    // Builds take presets of the XL and the XL+ alike into a bank of this model (sysex::kModelXl
    // or kModelXlPlus), those of the other rewritten for it; none: one model a bank, as it is.
    void ConvertPresetsTo(std::optional<uint8_t> model) { m_convertTo = model; }

    // What the scans since the list was last emptied left out, and why.
    const std::vector<SkippedEntry>& SkippedEntries() const { return m_skipped; }

private:
    WorkflowOutcome RunBuildBankWorkflow(const QString& folder);
    WorkflowOutcome SaveBank(const SaveFileChoice& choice, std::span<const uint8_t> bank);
    void TellLeftOut(const std::vector<LeftOutPreset>& leftOut);
    // Tells and gives the outcome when the scanned presets are of more than one model.
    std::optional<WorkflowOutcome> RefuseMixedModels(const QString& folder);
    // The same with a conversion asked for: when presets of a model that none makes fit are
    // among them.
    std::optional<WorkflowOutcome> RefuseUnconvertible(const QString& folder);
    // The status says where the bank went; the outcome says what was saved.
    void AfterSave(const QString& path, WorkflowOutcome& saved);
    // ExtractBank of a file already opened, and read as far as it was.
    WorkflowOutcome ExtractHeldBank(const QString& path, DumpFileReader& file);
    WorkflowOutcome WritePresetFiles(const std::vector<sysex::t_preset>& presets,
                                     const QString& folder, const QString& bankPath);
    void ClearPresetList();
    qsizetype PresetCount() const;

    UiServices& m_services;
    WorkProgress& m_progress;
    FileContentIo m_plainIo;
    FileContentIo& m_io;
    ScannedPresets m_scanned;
    // The paths the Reorder dialog's order took, at most the bank's slots; none before it ends.
    std::optional<QStringList> m_chosenPaths;
    // What the last successful build made: its bank, and how many presets it holds when the
    // model has no empty preset to fill the other slots with (none otherwise).
    int m_builtBankIndex = 0;
    uint8_t m_builtModel = sysex::kModelAxeFx2;
    std::optional<qsizetype> m_partialForModel;
    std::optional<uint8_t> m_convertTo;
    size_t m_presetsConverted = 0; // by the last successful build
    size_t m_messagesConverted = 0;
    std::vector<SkippedEntry> m_skipped;
    // Why the last build failed, for the outcome.
    WorkflowOutcome m_buildFailure;
    QString m_currentPath;
};
