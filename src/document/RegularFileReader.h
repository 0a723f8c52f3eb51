// Opens a file for reading only when it is a regular file below 4 GiB, also behind links: a FIFO or
// a device would block or never end. Reads go unbuffered straight into the caller's buffer, and the
// length is taken from the file that was opened.
#pragma once

#include <QString>

#if defined(Q_OS_UNIX)
#include "FileDescriptorDevice.h"
#else
#include <QFile>
#endif

class RegularFileReader {
public:
    explicit RegularFileReader(const QString& path);
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    bool IsOpen() const { return m_file.isOpen(); }
    // The length of the opened file at the moment it was opened.
    qint64 Size() const { return m_size; }
    // The open file, for FileContentIo to read from; closed when the reader goes.
    QIODevice& File() { return m_file; }

private:
#if defined(Q_OS_UNIX)
    FileDescriptorDevice m_file;
#else
    QFile m_file;
#endif
    qint64 m_size = 0;
};
