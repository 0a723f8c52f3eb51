/*
 * Wraps the real reads and writes of file contents, counting each call per direction and making
 * the chosen one fail after moving part of its bytes; every other call passes straight through.
 */
#include "FailingFileContentIo.h"

#include <algorithm>

namespace {

const QString kDiskFull = QStringLiteral("No space left on device");

} // namespace

bool FailingFileContentIo::ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason) {
    // The counter is post-incremented from 0, so failingCall 1 with bytesBeforeFailure 4 and a
    // 10-byte buffer reads 4 bytes on the second call and then fails.
    if (readCalls++ != m_readFault.failingCall)
        return FileContentIo::ReadAll(device, buffer, reason);
    const size_t moved = std::min(m_readFault.bytesBeforeFailure, buffer.size());
    FileContentIo::ReadAll(device, buffer.first(moved), reason);
    reason = QStringLiteral("Input/output error");
    return false;
}

bool FailingFileContentIo::WriteAll(QIODevice& device, std::span<const uint8_t> bytes,
                                    QString& reason) {
    if (writeCalls++ != m_writeFault.failingCall)
        return FileContentIo::WriteAll(device, bytes, reason);
    const size_t moved = std::min(m_writeFault.bytesBeforeFailure, bytes.size());
    FileContentIo::WriteAll(device, bytes.first(moved), reason);
    reason = kDiskFull;
    return false;
}
