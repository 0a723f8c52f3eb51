#include "WholeFileWriter.h"

#include "FileDescriptorDevice.h"
#include "NativeName.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Why nothing was written: a folder, the file that must be kept, or what could not be looked at
// stands under the name.
QString KeptFile() {
    return QCoreApplication::translate("WholeFileWriter",
                                       "what stands under this name cannot be replaced");
}
QString NameTaken() {
    return QCoreApplication::translate("WholeFileWriter", "another file took this name meanwhile");
}

// At most this long, so that a temporary name fits wherever the target's does.
constexpr qsizetype kLongestTemporaryName = 12;
constexpr int kTemporaryNameTries = 100;

FileWriteResult NotCreated(const QString& reason) {
    return {FileWriteResult::Outcome::NotCreated, reason};
}

FileWriteResult Failed(const QString& reason) {
    return {FileWriteResult::Outcome::Failed, reason};
}

FileWriteResult Stopped() {
    return {FileWriteResult::Outcome::Stopped,
            QCoreApplication::translate("WholeFileWriter", "the save was interrupted")};
}

QString SystemReason(int error) {
    return qt_error_string(error);
}

// The folder part of a path, with its separator: "" for a bare name.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

// A hidden name of random letters beside the target, no longer than the target's own name.
QByteArray TemporaryNameBeside(const QByteArray& path) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray folder = FolderOf(path);
    const qsizetype length =
        std::max<qsizetype>(1, std::min(path.size() - folder.size(), kLongestTemporaryName));
    QByteArray name = length > 1 ? QByteArray(".") : QByteArray();
    while (name.size() < length)
        name += kLetters[QRandomGenerator::global()->bounded(int{sizeof kLetters - 1})];
    return folder + name;
}

// The names of the temporary files being written, where a signal handler can reach them: a slot
// is taken (its state 0 -> 1) to fill in the name, and read only while its state is 2.
constexpr size_t kPendingSlots = 8;
struct PendingName {
    std::atomic<int> state{0};
    char name[PATH_MAX]{};
};
PendingName g_pending[kPendingSlots];

// The slot that now holds the name, or none when all are taken (the file is then removed on the
// ordinary ways out only).
PendingName* RegisterPending(const QByteArray& name) {
    if (name.size() >= PATH_MAX)
        return nullptr;
    for (PendingName& slot : g_pending) {
        int free = 0;
        if (!slot.state.compare_exchange_strong(free, 1))
            continue;
        std::memcpy(slot.name, name.constData(), static_cast<size_t>(name.size()) + 1);
        slot.state.store(2);
        return &slot;
    }
    return nullptr;
}

void Unregister(PendingName* slot) {
    if (slot != nullptr)
        slot->state.store(0);
}

// A temporary file, created exclusively beside the target, and removed again unless Keep() was
// called once it took the target's name.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& target) {
        for (int attempt = 0; attempt < kTemporaryNameTries && m_fd < 0; ++attempt) {
            m_name = TemporaryNameBeside(target);
            m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        m_error = m_fd < 0 ? errno : 0;
        if (m_fd >= 0)
            m_pending = RegisterPending(m_name);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!m_kept)
            ::unlink(m_name.constData());
        Unregister(m_pending);
    }

    // The descriptor, handed on to the device that closes it; -1 when none could be made.
    int TakeDescriptor() { return std::exchange(m_fd, -1); }
    int Error() const { return m_error; }
    const QByteArray& Name() const { return m_name; }
    // Called once the file took the target's name: a signal handler must not remove it then.
    void Keep() {
        Unregister(std::exchange(m_pending, nullptr));
        m_kept = true;
    }

private:
    PendingName* m_pending = nullptr;
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
    bool m_kept = false;
};

// Gives the temporary file the name. Without a replace, a name taken meanwhile is never
// replaced: the kernel refuses the rename, or the hard link where it cannot refuse renames.
int MoveOntoName(const QByteArray& from, const QByteArray& to, WholeFileWriter::Existing existing) {
    if (existing == WholeFileWriter::Existing::Replace)
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// The owner, group and permissions of the file being replaced pass to its successor, as far as
// the process may set them: what it may not set stays as the new file has it, and the bank is
// saved all the same.
void TakeOverAttributes(int fd, const struct stat& replaced) {
    bool attributesTaken = ::fchown(fd, replaced.st_uid, replaced.st_gid) == 0 ||
                           replaced.st_gid == getegid() ||
                           ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0;
    attributesTaken = ::fchmod(fd, replaced.st_mode & 07777) == 0 && attributesTaken;
    static_cast<void>(attributesTaken);
}

// Writes the bytes to a temporary file beside the target and gives it the target's name.
FileWriteResult WriteThroughTemporary(FileContentIo& io, const QByteArray& target,
                                      std::span<const uint8_t> bytes,
                                      WholeFileWriter::Existing existing, bool flushToDisk,
                                      const struct stat* replaced,
                                      const std::function<bool()>& stopRequested) {
    const auto stopped = [&stopRequested] { return stopRequested && stopRequested(); };
    TemporaryFile temporary(target);
    FileDescriptorDevice file;
    const int fd = temporary.TakeDescriptor();
    if (fd < 0)
        return NotCreated(SystemReason(temporary.Error()));
    if (replaced != nullptr)
        TakeOverAttributes(fd, *replaced);
    if (!file.Open(fd, QIODevice::WriteOnly))
        return NotCreated(file.errorString());
    QString reason;
    if (!io.WriteAll(file, bytes, reason))
        return Failed(reason);
    if (stopped())
        return Stopped();
    if (flushToDisk && !file.SyncToDisk())
        return Failed(file.errorString());
    if (!file.Close())
        return Failed(file.errorString());
    if (stopped())
        return Stopped();
    const int error = MoveOntoName(temporary.Name(), target, existing);
    if (error != 0)
        return Failed(error == EEXIST ? NameTaken() : SystemReason(error));
    temporary.Keep();
    return {FileWriteResult::Outcome::Written, {}};
}

// A name that a preset file may take by name: nothing, or anything but a folder or the kept file.
bool MayTakeName(const QString& path, const FileIdentity& neverOver) {
    struct stat entry {};
    // What cannot be looked at is left to the creation, which says why it fails.
    if (::lstat(NativeName(path).constData(), &entry) != 0)
        return true;
    if (S_ISDIR(entry.st_mode))
        return false;
    if (S_ISREG(entry.st_mode))
        return !neverOver.Is(entry);
    return !(S_ISLNK(entry.st_mode) && neverOver.IsFileAt(path));
}

// A FIFO that no program reads would block the open for good, and the window with it: the open
// does not wait, and fails when nobody reads. Writing then blocks as any write does.
bool OpenDeviceForWriting(QFile& device, QString& reason) {
    const int fd = ::open(NativeName(device.fileName()).constData(),
                          O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        reason = error == ENXIO ? QCoreApplication::translate("WholeFileWriter",
                                                              "no program is reading from it")
                                : SystemReason(error);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (device.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    reason = device.errorString();
    return false;
}

} // namespace

FileWriteResult WholeFileWriter::ReplaceAtomically(const QString& path,
                                                   std::span<const uint8_t> bytes,
                                                   Existing existing) const {
    struct stat replaced {};
    const bool replacing = existing == Existing::Replace &&
                           ::stat(NativeName(path).constData(), &replaced) == 0 &&
                           S_ISREG(replaced.st_mode);
    return WriteThroughTemporary(m_io, NativeName(path), bytes, existing, true,
                                 replacing ? &replaced : nullptr, m_stopRequested);
}

FileWriteResult WholeFileWriter::WriteNewFile(const QString& path, std::span<const uint8_t> bytes,
                                              const FileIdentity& neverOver) const {
    if (!MayTakeName(path, neverOver))
        return NotCreated(KeptFile());
    return WriteThroughTemporary(m_io, NativeName(path), bytes, Existing::Replace, false, nullptr,
                                 m_stopRequested);
}

FileWriteResult WholeFileWriter::WriteIntoDevice(const QString& path,
                                                 std::span<const uint8_t> bytes) const {
    QFile device(path);
    QString openError;
    if (!OpenDeviceForWriting(device, openError))
        return NotCreated(openError);
    QString reason;
    if (!m_io.WriteAll(device, bytes, reason))
        return Failed(reason);
    return {FileWriteResult::Outcome::Written, {}};
}

FileWriteResult WholeFileWriter::WriteIntoSameDevice(const QString& path,
                                                     std::span<const uint8_t> bytes,
                                                     const FileIdentity& expected) const {
    QFile device(path);
    QString openError;
    if (!OpenDeviceForWriting(device, openError))
        return NotCreated(openError);
    struct stat opened {};
    if (::fstat(device.handle(), &opened) != 0 || !expected.Is(opened))
        return NotCreated(NameTaken());
    QString reason;
    if (!m_io.WriteAll(device, bytes, reason))
        return Failed(reason);
    return {FileWriteResult::Outcome::Written, {}};
}

void RemovePendingTemporaryFiles() noexcept {
    for (PendingName& slot : g_pending) {
        if (slot.state.load() == 2)
            ::unlink(slot.name);
    }
}
