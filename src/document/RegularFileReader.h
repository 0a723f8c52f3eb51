// Opens a file for reading only when it is a regular file, also behind links: a FIFO or a device
// would block or never end. The file is unbuffered, so every read goes straight into the
// caller's buffer, and its length is taken from the file that was opened.
#pragma once

#include <QFile>
#include <QString>

class RegularFileReader {
public:
    explicit RegularFileReader(const QString& path);
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    bool IsOpen() const { return m_file.isOpen(); }
    // The length of the opened file at the moment it was opened.
    qint64 Size() const { return m_size; }
    // The open file, for FileContentIo to read from; closed when the reader goes.
    QFile& File() { return m_file; }

private:
    QFile m_file;
    qint64 m_size = 0;
};
