// Reading a dump file whole, the one place the byte-format layer touches the file system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sysex {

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
};

// Reads a regular file below 4 GiB whole into one buffer.
DumpFileContent ReadDumpFile(const std::filesystem::path& path);

} // namespace sysex
