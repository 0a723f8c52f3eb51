// An open file descriptor as a QIODevice, unbuffered, for the document's file contents to pass
// through FileContentIo without the look-ups QFile makes of a file it opens: each read and write
// is one system call, and a failure gives the system's own words. Owns the descriptor.
#pragma once

#include <QIODevice>

class FileDescriptorDevice : public QIODevice {
public:
    FileDescriptorDevice() = default;
    ~FileDescriptorDevice() override;
    FileDescriptorDevice(const FileDescriptorDevice&) = delete;
    FileDescriptorDevice& operator=(const FileDescriptorDevice&) = delete;

    // Takes the descriptor over, whatever happens, and opens the device on it in the mode.
    bool Open(int fd, OpenMode mode);
    void close() override;
    // Flushes what was written to the disk; false, with the reason, when the system cannot.
    bool SyncToDisk();
    // Closes and says whether the system took the last of the bytes (a network file system may
    // report a failed write only here).
    bool Close();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void CloseDescriptor();

    int m_fd = -1;
};
