// Opens a file for reading only when it is a regular file below 4 GiB, also behind links: a FIFO or
// a device would block or never end. Reads go unbuffered straight into the caller's buffer, and the
// length is taken from the file that was opened.
#pragma once

#include "FileDescriptorDevice.h"

#include <QString>

class RegularFileReader {
public:
    explicit RegularFileReader(const QString& path);
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    bool IsOpen() const { return m_file.isOpen(); }
    // The length of the opened file at the moment it was opened.
    qint64 Size() const { return m_size; }
    // Why the file is not open, in the system's words where it gave any.
    const QString& Reason() const { return m_reason; }
    // The open file, for FileContentIo to read from; closed when the reader goes.
    QIODevice& File() { return m_file; }

private:
    FileDescriptorDevice m_file;
    qint64 m_size = 0;
    QString m_reason;
};
