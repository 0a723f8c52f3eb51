// The folder scan: walks a folder and all its subfolders for single-preset files. Every folder is
// entered once however many links lead to it (each is known by its device and inode), a preset
// reached twice is listed once, and whatever cannot be read is left out with its reason, never
// without a word. The POSIX calls of listing folders live here.
#pragma once

#include "FileIdentity.h"
#include "ScannedPresets.h"
#include "WorkProgress.h"
#include "sysex/OtherDumps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>
#include <vector>

// An entry that the folder scan could not read and left out, and why.
struct SkippedEntry {
    QString path;
    QString reason; // the system's words, or what the program cannot do with the entry
};

class FolderScan {
public:
    explicit FolderScan(WorkProgress& progress) : m_services(progress) {}

    // Appends the single-preset files of the folder tree to presets, in bank order: depth
    // first, a subfolder's presets where the subfolder stands among its siblings, names in
    // natural order; each with its model and stored name as read. Paths start with the folder
    // as it was given. False when the user cancelled.
    bool Run(const QString& folder, ScannedPresets& presets, std::vector<SkippedEntry>& skipped);

private:
    struct Entry;
    struct Folder;
    void Walk(const QString& folder, const QByteArray& encodedFolder);
    void LookAt(Folder& folder, const Entry& entry);
    void TakePresetFile(Folder& folder, const Entry& entry, const QByteArray& encodedPath);
    void Skip(const QString& path, const QString& reason);
    void SkipOtherDump(const QString& path, const sysex::t_other_dump& other);

    WorkProgress& m_services;
    ScannedPresets* m_presets = nullptr;
    std::vector<SkippedEntry>* m_skipped = nullptr;
    std::set<FileIdentity> m_walkedFolders;
    std::set<FileIdentity> m_listedPresets;
    qint64 m_entriesSeen = 0;
    bool m_cancelled = false;
};
