#include "WholeFileWriter.h"

#include <QFile>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include "FileDescriptorDevice.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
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

// Why nothing was written: a folder, the file that must be kept, or what could not be looked at
// stands under the name.
const QString kKeptFile = QStringLiteral("what stands under this name cannot be replaced");

// Writes every byte to the freshly opened file and closes it; a file not written whole is
// removed.
FileWriteResult WriteWholeOrRemove(FileContentIo& io, QIODevice& file, const QString& path,
                                   std::span<const uint8_t> bytes) {
    QString reason;
    const bool complete = io.WriteAll(file, bytes, reason);
    file.close();
    if (!complete) {
        QFile::remove(path);
        return Failed(reason);
    }
    return Written();
}

#if defined(Q_OS_UNIX)
// What stands under the name of a preset file about to be written.
enum class StandingEntry {
    RegularFile, // taken over and emptied
    Removable,   // a link, FIFO, device or socket: removed, never opened or written through
    Kept,        // a folder, the kept file or a link to it, or what could not be looked at
};

StandingEntry LookAtStandingEntry(const QString& path, const FileIdentity& neverOver) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return StandingEntry::Kept;
    if (S_ISREG(entry.st_mode))
        return neverOver.Is(entry) ? StandingEntry::Kept : StandingEntry::RegularFile;
    if (S_ISDIR(entry.st_mode) || (S_ISLNK(entry.st_mode) && neverOver.IsFileAt(path)))
        return StandingEntry::Kept;
    return StandingEntry::Removable;
}

// Only a name not yet taken gives a descriptor: nothing standing there is followed or opened.
int CreateExclusively(const QByteArray& name) {
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Opens the regular file that stood under the name and empties it. It is checked again once
// open, since the name may have been replaced since it was looked at; the open never follows a
// link and does not wait, so a FIFO swapped in cannot hang it.
int TakeOverRegularFile(const QByteArray& name, const FileIdentity& neverOver, QString& reason) {
    const int fd =
        ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = qt_error_string(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || neverOver.Is(info)) {
        ::close(fd);
        reason = kKeptFile;
        return -1;
    }
    if (info.st_size > 0 && ::ftruncate(fd, 0) != 0) {
        reason = qt_error_string(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// A descriptor of an empty regular file under exactly this name, or -1 with the reason. A free
// name, as at every first extraction, costs the one open.
int OpenPresetTarget(const QString& path, const FileIdentity& neverOver, QString& reason) {
    const QByteArray name = QFile::encodeName(path);
    int fd = CreateExclusively(name);
    if (fd >= 0 || errno != EEXIST) {
        if (fd < 0)
            reason = qt_error_string(errno);
        return fd;
    }
    switch (LookAtStandingEntry(path, neverOver)) {
    case StandingEntry::RegularFile:
        return TakeOverRegularFile(name, neverOver, reason);
    case StandingEntry::Removable:
        fd = ::unlink(name.constData()) == 0 ? CreateExclusively(name) : -1;
        if (fd < 0)
            reason = qt_error_string(errno);
        return fd;
    case StandingEntry::Kept:
        break;
    }
    reason = kKeptFile;
    return -1;
}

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
// Anything under the name that is neither a regular file nor a folder, a link included.
bool IsSpecialEntry(const QFileInfo& entry) {
    return entry.isSymLink() || (entry.exists() && !entry.isFile() && !entry.isDir());
}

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

#if defined(Q_OS_UNIX)
FileWriteResult WholeFileWriter::WriteNewFile(const QString& path, std::span<const uint8_t> bytes,
                                              const FileIdentity& neverOver) const {
    QString reason;
    const int fd = OpenPresetTarget(path, neverOver, reason);
    if (fd < 0)
        return {FileWriteResult::Outcome::NotCreated, reason};
    FileDescriptorDevice file;
    if (!file.Open(fd, QIODevice::WriteOnly)) {
        QFile::remove(path);
        return {FileWriteResult::Outcome::NotCreated, file.errorString()};
    }
    return WriteWholeOrRemove(m_io, file, path, bytes);
}
#else
FileWriteResult WholeFileWriter::WriteNewFile(const QString& path, std::span<const uint8_t> bytes,
                                              const FileIdentity& neverOver) const {
    if (neverOver.IsFileAt(path))
        return {FileWriteResult::Outcome::NotCreated, kKeptFile};
    QFile file(path);
    if (IsSpecialEntry(QFileInfo(path)) && !file.remove())
        return NotCreated(file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return NotCreated(file);
    return WriteWholeOrRemove(m_io, file, path, bytes);
}
#endif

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
