// The one place where the document moves file contents between memory and an open file. The
// default moves every byte or says why it could not; a check of the failure paths derives one that
// fails part-way, as a full disk or a failing device would.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

class QIODevice;

class FileContentIo {
public:
    FileContentIo() = default;
    FileContentIo(const FileContentIo&) = delete;
    FileContentIo& operator=(const FileContentIo&) = delete;
    virtual ~FileContentIo() = default;

    // Fills the whole buffer from the device; false, with the reason, when it gives fewer bytes.
    virtual bool ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason);
    // Writes every byte to the device; false, with the reason, when it takes fewer.
    virtual bool WriteAll(QIODevice& device, std::span<const uint8_t> bytes, QString& reason);
};
