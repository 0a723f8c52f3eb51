// Writes a whole file from one buffer, in the ways the workflows need: a bank replaces its target
// only once it is complete; an extracted preset leaves no partial file behind; a device or FIFO
// chosen as the target is written as it is and stays what it is.
#pragma once

#include "FileContentIo.h"
#include "FileIdentity.h"

#include <QString>
#include <cstdint>
#include <span>

// How writing a whole file ended.
struct FileWriteResult {
    enum class Outcome {
        Written,    // every byte is in the file
        NotCreated, // the file could not be created or opened for writing
        Failed,     // it was opened, but not every byte could be written
    };
    Outcome outcome = Outcome::NotCreated;
    QString reason; // the platform's words for what went wrong

    bool IsWritten() const { return outcome == Outcome::Written; }
};

class WholeFileWriter {
public:
    explicit WholeFileWriter(FileContentIo& io) : m_io(io) {}

    // For a regular file or a name not yet taken: the bytes go to a temporary file beside it,
    // which replaces the target only when every byte is written and flushed. On any failure the
    // target is left exactly as it was.
    FileWriteResult ReplaceAtomically(const QString& path, std::span<const uint8_t> bytes) const;

    // Puts a regular file with the bytes under exactly this name: a link, FIFO or device node
    // standing there is removed first and never opened or written through; an existing file is
    // emptied. Nothing is written when the name is neverOver's file or a link to it. A file
    // that could not be written whole is removed.
    FileWriteResult WriteNewFile(const QString& path, std::span<const uint8_t> bytes,
                                 const FileIdentity& neverOver) const;

    // Writes into an existing device or FIFO, which is neither replaced nor removed.
    FileWriteResult WriteIntoDevice(const QString& path, std::span<const uint8_t> bytes) const;

private:
    FileContentIo& m_io;
};
