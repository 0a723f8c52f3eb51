// The one document: every dropped or opened path arrives at OpenPath, which builds a bank from a
// folder or extracts a bank file into preset files.
#pragma once

#include "FileContentIo.h"
#include "UiServices.h"
#include "sysex/DumpFormat.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

class QFileInfo;

class CKestruneDoc {
public:
    explicit CKestruneDoc(UiServices& services);
    // Every file content read or written passes through io, which must outlive the document.
    CKestruneDoc(UiServices& services, FileContentIo& io);
    CKestruneDoc(const CKestruneDoc&) = delete;
    CKestruneDoc& operator=(const CKestruneDoc&) = delete;

    // The new-document step (start-up and Ctrl+N): forgets the current path, nothing else.
    bool BeginNewDocument();
    // Runs the workflow the path calls for; true on success. A path handed over again runs its
    // workflow again. On success the path becomes the current path.
    bool OpenPath(const QString& path);

    // The path of the last successful open, as a desktop document keeps it; shown nowhere.
    const QString& CurrentPath() const { return m_currentPath; }
    void SetCurrentPath(const QString& path) { m_currentPath = path; }

    // Appends the single-preset files found in the folder and its subfolders, in bank order.
    void ScanFolder(const QString& folder);
    // Lets the user order the presets, then assembles the 128-slot bank; false on Cancel and when
    // a preset that opened cannot be read (bank is then left untouched).
    bool BuildBank(std::vector<uint8_t>& bank);
    // Cuts the bank file into presets and writes one file per preset to a chosen folder.
    bool ExtractBank(const QString& path);

    const QStringList& PresetPaths() const { return m_presetPaths; }

private:
    bool RunBuildBankWorkflow(const QString& folder);
    bool AskToKeepFirst128(const QString& countText);
    bool SaveBank(const QString& path, std::span<const uint8_t> bank);
    void ScanFolderTree(const QString& folder, QStringList& foldersBeingWalked);
    void ScanEntry(const QString& folder, const QFileInfo& entry, QStringList& foldersBeingWalked);
    enum class PresetSlot { Taken, Skipped, ReadFailed };
    PresetSlot AppendPresetSlot(const QString& path, size_t slot, std::vector<uint8_t>& bank);
    bool WritePresetFiles(const std::vector<sysex::t_preset>& presets, const QString& folder,
                          const QString& bankPath);

    UiServices& m_services;
    FileContentIo m_plainIo;
    FileContentIo& m_io;
    QStringList m_presetPaths;
    sysex::DumpHeader m_bankSignature{};
    QString m_currentPath;
};
