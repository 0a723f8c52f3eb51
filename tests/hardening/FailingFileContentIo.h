// A file-content mover that fails part-way, as a full disk or a failing device would: the chosen
// call moves its first bytes for real and then reports an error; every other call works.
#pragma once

#include "document/FileContentIo.h"

#include <cstddef>
#include <cstdint>
#include <span>

class FailingFileContentIo : public FileContentIo {
public:
    struct Fault {
        int failingCall = 0;           // counted from 0; -1 never fails
        size_t bytesBeforeFailure = 0; // moved for real before the error
    };

    FailingFileContentIo(Fault writeFault, Fault readFault)
        : m_writeFault(writeFault), m_readFault(readFault) {}

    bool ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason) override;
    bool WriteAll(QIODevice& device, std::span<const uint8_t> bytes, QString& reason) override;

    int writeCalls = 0;
    int readCalls = 0;

private:
    Fault m_writeFault;
    Fault m_readFault;
};

inline constexpr FailingFileContentIo::Fault kNeverFails{-1, 0};
