// The one document: every dropped or opened path arrives at OpenPath, which builds a bank from a
// folder or extracts a bank file into preset files.
#pragma once

#include "UiServices.h"
#include "sysex/DumpFormat.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class CKestruneDoc {
public:
    explicit CKestruneDoc(UiServices& services);

    // The new-document step (start-up and Ctrl+N): forgets the current path, nothing else.
    bool BeginNewDocument();
    // Runs the workflow the path calls for; true on success.
    bool OpenPath(const QString& path);

    // The path of the last successful open, as a desktop document keeps it; shown nowhere.
    const QString& CurrentPath() const { return m_currentPath; }
    void SetCurrentPath(const QString& path) { m_currentPath = path; }

    // Appends the single-preset files found in the folder and its subfolders, in bank order.
    void ScanFolder(const QString& folder);
    // Lets the user order the presets, then assembles the 128-slot bank; false on Cancel.
    bool BuildBank(std::vector<uint8_t>& bank);
    // Cuts the bank file into presets and writes one file per preset to a chosen folder.
    bool ExtractBank(const QString& path);

    const QStringList& PresetPaths() const { return m_presetPaths; }

private:
    UiServices& m_services;
    QStringList m_presetPaths;
    sysex::DumpHeader m_bankSignature{};
    QString m_currentPath;
};
