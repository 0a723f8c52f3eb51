// Which file a path named when it was looked up, so that the same file is known again under any
// of its names: the same path, another hard link, or a link to it. Extraction keeps the bank's,
// so that no preset is ever written over the bank being extracted.
#pragma once

#include <QString>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

class FileIdentity {
public:
    // No file: it is none of the files there are.
    FileIdentity() = default;
    // The file the path names, its links followed; no file when nothing is there.
    static FileIdentity Of(const QString& path);

    // True when the path, its links followed, names this file.
    bool IsFileAt(const QString& path) const;
#if defined(Q_OS_UNIX)
    // True when the looked-up or opened file is this file.
    bool Is(const struct stat& info) const;
#endif

private:
#if defined(Q_OS_UNIX)
    bool m_known = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
#else
    QString m_path; // looked up afresh at every comparison
#endif
};
