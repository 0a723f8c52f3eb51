#include "WholeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return NotCreated(device);
    QString reason;
    if (!m_io.WriteAll(device, bytes, reason))
        return Failed(reason);
    return Written();
}
