/*
 * Passes each call through to FileContentIo except the one whose number matches the fault, which
 * moves only its first bytes and then fails with faultReason.
 */
#include "FaultyContentIo.h"

#include <algorithm>

bool FaultyContentIo::ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason) {
    if (readCalls++ != readFault.failingCall)
        return FileContentIo::ReadAll(device, buffer, reason);
    // The faulty call still gives false even when bytesBeforeFault covers the whole buffer.
    const size_t through = std::min(readFault.bytesBeforeFault, buffer.size());
    FileContentIo::ReadAll(device, buffer.first(through), reason);
    reason = faultReason;
    return false;
}

bool FaultyContentIo::WriteAll(QIODevice& device, std::span<const uint8_t> bytes, QString& reason) {
    if (writeCalls++ != writeFault.failingCall)
        return FileContentIo::WriteAll(device, bytes, reason);
    const size_t through = std::min(writeFault.bytesBeforeFault, bytes.size());
    FileContentIo::WriteAll(device, bytes.first(through), reason);
    reason = faultReason;
    return false;
}
