// Which file a path named when it was looked up, so that the same file is known again under any
// of its names: the same path, another hard link, or a link to it. Extraction keeps the bank's,
// so that no preset is ever written over the bank being extracted; the folder scan keeps every
// folder's and preset's it met, so that none is walked or listed twice.
#pragma once

#include <QString>

#include <compare>
#include <sys/stat.h>

class FileIdentity {
public:
    // No file: it is none of the files there are.
    FileIdentity() = default;
    // The file the path names, its links followed; no file when nothing is there.
    static FileIdentity Of(const QString& path);
    // The file that was looked up or opened.
    static FileIdentity Of(const struct stat& info);

    bool IsKnown() const { return m_known; }
    // True when the path, its links followed, names this file.
    bool IsFileAt(const QString& path) const;
    // True when the looked-up or opened file is this file.
    bool Is(const struct stat& info) const;

    auto operator<=>(const FileIdentity&) const = default;

private:
    bool m_known = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
