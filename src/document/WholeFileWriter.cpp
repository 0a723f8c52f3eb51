#include "WholeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

FileWriteResult NotCreated(const QFileDevice& file) {
    return {FileWriteResult::Outcome::NotCreated, file.errorString()};
}

FileWriteResult Failed(const QString& reason) {
    return {FileWriteResult::Outcome::Failed, reason};
}

FileWriteResult Written() {
    return {FileWriteResult::Outcome::Written, {}};
}

// Anything under the name that is neither a regular file nor a folder, a link included.
bool IsSpecialEntry(const QFileInfo& entry) {
    return entry.isSymLink() || (entry.exists() && !entry.isFile() && !entry.isDir());
}

#if defined(Q_OS_UNIX)
// A FIFO that no program reads would block the open for good, and the window with it: the open
// does not wait, and fails when nobody reads. Writing then blocks as any write does.
bool OpenDeviceForWriting(QFile& device, QString& reason) {
    const int fd = ::open(QFile::encodeName(device.fileName()).constData(),
                          O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        reason = error == ENXIO ? QStringLiteral("no program is reading from it")
                                : QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (device.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    reason = device.errorString();
    return false;
}
#else
bool OpenDeviceForWriting(QFile& device, QString& reason) {
    if (device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    reason = device.errorString();
    return false;
}
#endif

} // namespace

FileWriteResult WholeFileWriter::ReplaceAtomically(const QString& path,
                                                   std::span<const uint8_t> bytes) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return NotCreated(file);
    QString reason;
    if (!m_io.WriteAll(file, bytes, reason)) {
        file.cancelWriting();
        return Failed(reason);
    }
    if (!file.commit())
        return Failed(file.errorString());
    return Written();
}

FileWriteResult WholeFileWriter::WriteNewFile(const QString& path,
                                              std::span<const uint8_t> bytes) const {
    QFile file(path);
    if (IsSpecialEntry(QFileInfo(path)) && !file.remove())
        return NotCreated(file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return NotCreated(file);
    QString reason;
    const bool complete = m_io.WriteAll(file, bytes, reason);
    file.close();
    if (!complete) {
        file.remove();
        return Failed(reason);
    }
    return Written();
}

FileWriteResult WholeFileWriter::WriteIntoDevice(const QString& path,
                                                 std::span<const uint8_t> bytes) const {
    QFile device(path);
    QString openError;
    if (!OpenDeviceForWriting(device, openError))
        return {FileWriteResult::Outcome::NotCreated, openError};
    QString reason;
    if (!m_io.WriteAll(device, bytes, reason))
        return Failed(reason);
    return Written();
}
