// What stands under a path, and the folder work of keeping files, done on the bytes NativeName
// gives: Qt's QFileInfo and QDir would reach another folder for a data home whose name is no
// UTF-8 text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// What stood under a path when it was looked at.
struct PathEntry {
    bool present = false;  // anything at all, a dangling link too
    bool link = false;     // the entry itself is a symbolic link
    bool resolves = false; // links followed, something stands where they lead
    bool folder = false;   // links followed
    bool regular = false;  // links followed

    static PathEntry At(const QString& path);
};

// Makes each missing folder on the way to `path`, as mkdir -p does, and notes the ones it made
// (outermost first) in `made`; the error that stopped it, or 0 once `path` is a folder.
int MakeFolders(const QByteArray& path, std::vector<QByteArray>& made);
int MakeFolders(const QString& path);

// The folders MakeFolders made, removed again innermost first, each only while it is empty.
void RemoveMadeFolders(const std::vector<QByteArray>& made);

// The names a folder holds, "." and ".." left out, hidden ones in; none when it cannot be read.
QStringList NamesInFolder(const QString& folder);

// Removes a file (or a link itself), and an empty folder.
void RemoveFile(const QString& path);
void RemoveEmptyFolderAt(const QString& folder);
