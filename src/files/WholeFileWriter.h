// Writes a whole file from one buffer, in the ways the workflows need: a bank or an extracted
// preset is made whole under a temporary name beside its target and only then takes the name, so
// a failure leaves what stood there exactly as it was and no partial or temporary file behind; a
// device or FIFO chosen as the target is written as it is and stays what it is. The POSIX calls
// of writing live here and in FileDescriptorDevice only.
#pragma once

#include "FileContentIo.h"
#include "FileIdentity.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>

// How writing a whole file ended.
struct FileWriteResult {
    enum class Outcome {
        Written,    // every byte is in the file
        NotCreated, // the file could not be created or opened for writing: nothing was written
        Failed,     // it was opened, but not every byte could be written
        Stopped,    // given up at the writer's stopRequested: nothing was written
    };
    Outcome outcome = Outcome::NotCreated;
    QString reason; // the system's words for what went wrong

    bool IsWritten() const { return outcome == Outcome::Written; }
};

class WholeFileWriter {
public:
    // What may happen to a file that stands under the target's name when the new one is done.
    enum class Existing {
        Replace,      // replaced; a regular file's owner, group and permissions pass on
        NeverReplace, // the write fails, whatever appeared under the name meanwhile
    };

    explicit WholeFileWriter(FileContentIo& io) : m_io(io) {}
    // stopRequested is asked once the bytes are written and once they are flushed: when it says
    // yes (Ctrl+C came during the save), the temporary file is removed and the target is left as
    // it was.
    WholeFileWriter(FileContentIo& io, std::function<bool()> stopRequested)
        : m_io(io), m_stopRequested(std::move(stopRequested)) {}

    // For a regular file or a name not yet taken: the bytes go to a temporary file beside it,
    // flushed to the disk, which takes the name only when every byte is there. The temporary
    // name is never longer than the target's.
    FileWriteResult ReplaceAtomically(const QString& path, std::span<const uint8_t> bytes,
                                      Existing existing = Existing::Replace) const;

    // Puts a regular file with the bytes under exactly this name, made whole under a temporary
    // name first: a file, link, FIFO or device node standing there is replaced by name and never
    // opened or written through (a hard link elsewhere keeps its bytes). Nothing is written when
    // the name holds a folder, or neverOver's file or a link to it.
    FileWriteResult WriteNewFile(const QString& path, std::span<const uint8_t> bytes,
                                 const FileIdentity& neverOver) const;

    // Writes into an existing device or FIFO, which is neither replaced nor removed.
    FileWriteResult WriteIntoDevice(const QString& path, std::span<const uint8_t> bytes) const;

    // As WriteIntoDevice, but only into the device or FIFO `expected` names: whatever took its
    // name since it was looked at is not written (the identity is checked on the opened file).
    FileWriteResult WriteIntoSameDevice(const QString& path, std::span<const uint8_t> bytes,
                                        const FileIdentity& expected) const;

private:
    FileContentIo& m_io;
    std::function<bool()> m_stopRequested;
};

// Removes the temporary files of the saves under way, for a signal handler that ends the program
// before they could finish: it calls only unlink. Such a save leaves the target as it was.
void RemovePendingTemporaryFiles() noexcept;
