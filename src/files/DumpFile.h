// Reading a dump file whole, for the workflows and the command line: the byte layer takes what
// was read. Only regular files are ever opened for reading.
#pragma once

#include "sysex/OtherDumps.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class FileContentIo;

namespace dumpfile {

// Why a file could not be read whole. Only regular files are ever opened for reading.
enum class DumpFileError {
    None,
    NotFound,       // nothing at the path, or a dangling link
    Directory,      // a directory (also through a link)
    NotRegularFile, // a FIFO, socket or device (also through a link): reading might never end
    TooLarge,       // 4 GiB or more: dump lengths are unsigned 32-bit
    CannotOpen,     // the file system refused to open or look up the file
    CannotRead,     // a read failed, or ended before the file's length
    OutOfMemory,    // no buffer of the file's length could be had
};

struct DumpFileContent {
    std::vector<uint8_t> bytes; // the whole file when error is None, empty otherwise
    DumpFileError error = DumpFileError::None;
    int systemError = 0; // errno of the failed call, 0 when the error is none of the system's
    QString readFailure; // the io's words when a read through it failed
    // The file's length when ReadDumpFileUpTo refused it, unread, for holding more than asked
    // (error TooLarge).
    std::optional<uint64_t> sizeRefused;

    QString Reason() const;
};

// A regular file below 4 GiB opened for reading, with its length as opened. Only regular files
// are ever opened, also behind links: a FIFO or device would block or never end. Closes its
// descriptor unless it was handed on with Release().
class OpenedDumpFile {
public:
    OpenedDumpFile() = default;
    OpenedDumpFile(int fd, uint64_t size, DumpFileError error, int systemError = 0)
        : m_fd(fd), m_size(size), m_error(error), m_systemError(systemError) {}
    OpenedDumpFile(OpenedDumpFile&& other) noexcept;
    OpenedDumpFile& operator=(OpenedDumpFile&& other) noexcept;
    OpenedDumpFile(const OpenedDumpFile&) = delete;
    OpenedDumpFile& operator=(const OpenedDumpFile&) = delete;
    ~OpenedDumpFile();

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    uint64_t Size() const { return m_size; }
    DumpFileError Error() const { return m_error; }
    // errno of the failed call, 0 when the error is none of the system's.
    int SystemError() const { return m_systemError; }
    // Hands the open descriptor to the caller, who closes it from then on.
    int Release();

private:
    int m_fd = -1;
    uint64_t m_size = 0;
    DumpFileError m_error = DumpFileError::CannotOpen;
    int m_systemError = 0;
};

OpenedDumpFile OpenDumpFile(const std::filesystem::path& path);

// Why a file could not be read, in the words every face shows after "Could not read FILE:" or
// "FILE:": what the file is where that says it, else the system's words.
QString UnreadableReason(DumpFileError error, int systemError);

// What a dump that is no preset or bank of the units taken is, for "it is ..." wherever such a
// file is refused (the folder scan, an extraction, a send): 'a cab (IR) dump, "NAME"
// (scratchpad)', "a first-generation Axe-Fx bank: not for the Axe-Fx II", "a preset dump of the
// FX8: not for the Axe-Fx II". Empty for kind None.
QString OtherDumpDescription(const sysex::t_other_dump& other);

// Reads a regular file below 4 GiB whole into one buffer, through io where one is given (the
// fault seam every read of the workflows passes).
DumpFileContent ReadDumpFile(const std::filesystem::path& path, FileContentIo* io = nullptr);

// ReadDumpFile for a reader that takes at most `largest` bytes: a longer file is refused by the
// length it was opened with, before any buffer is made for it or a byte read (error TooLarge,
// sizeRefused its length), so that no file costs more memory or time than what it may hold.
DumpFileContent ReadDumpFileUpTo(const std::filesystem::path& path, uint64_t largest,
                                 FileContentIo* io = nullptr);

// Kind of a file's content (sysex::ClassifyDumpContent of what was read). Anything that cannot
// be read whole is kind 0.
int32_t ClassifyDumpFile(const std::filesystem::path& path);

} // namespace dumpfile
