// A FileContentIo that fails one chosen read or write part-way, as a failing disk or device would:
// the bytes before the fault reach the device, then the call reports the fault. It also counts
// the calls, so a test can tell that no file content was touched at all.
#pragma once

#include "files/FileContentIo.h"

#include <cstddef>

class FaultyContentIo : public FileContentIo {
public:
    // Which call fails (counted from 0 for reads and writes separately) and how many of its bytes
    // get through before it does; no fault when failingCall is negative.
    struct Fault {
        int failingCall = -1;
        size_t bytesBeforeFault = 0;
    };
    static inline const QString kReason = QStringLiteral("Simulated device fault");

    Fault readFault;
    Fault writeFault;
    QString faultReason = kReason; // what the failing call says went wrong
    int readCalls = 0;
    int writeCalls = 0;

    bool ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason) override;
    bool WriteAll(QIODevice& device, std::span<const uint8_t> bytes, QString& reason) override;
};
