/*
 * Reads a file whole into memory, but only after checking twice that it is a regular file below 4
 * GiB. ReadDumpFile first looks the path up by name with CheckPathType, then opens it and hands
 * the descriptor to ReadOpenedFile. ReadOpenedFile checks the opened file again with fstat, sizes
 * the buffer from that check and fills it with ReadAll. FileDescriptor closes the descriptor when
 * ReadDumpFile returns, on every path, and each failure becomes one DumpFileError with an empty
 * buffer.
 */
#include "DumpFile.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace sysex {

namespace {

// The largest size still accepted: 0xFFFFFFFF bytes pass, and 0x100000000 (4 GiB) is TooLarge.
constexpr uint64_t kMaxDumpFileSize = 0xFFFFFFFFu;

// Owns an open file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

DumpFileError CheckPathType(const std::filesystem::path& path) {
    std::error_code error;
    // status follows symbolic links, so a link is judged by its target and a dangling link comes
    // back as not_found.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        return DumpFileError::None;
    case std::filesystem::file_type::not_found:
        return DumpFileError::NotFound;
    case std::filesystem::file_type::directory:
        return DumpFileError::Directory;
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::unknown:
        return DumpFileError::CannotOpen;
    // FIFOs, sockets and devices end here and are refused before any open is tried on them.
    default:
        return DumpFileError::NotRegularFile;
    }
}

// Checks what was really opened: the path may have been replaced since it was looked up.
DumpFileError CheckOpenedFile(int fd, size_t& size) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return DumpFileError::CannotOpen;
    if (S_ISDIR(info.st_mode))
        return DumpFileError::Directory;
    if (!S_ISREG(info.st_mode))
        return DumpFileError::NotRegularFile;
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > kMaxDumpFileSize)
        return DumpFileError::TooLarge;
    // The size comes from this same fstat, so the buffer matches the file actually opened, not the
    // one looked up.
    size = static_cast<size_t>(info.st_size);
    return DumpFileError::None;
}

DumpFileError ReadAll(int fd, std::vector<uint8_t>& bytes) {
    size_t done = 0;
    // A zero-length file skips the loop and succeeds with an empty buffer.
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before its recorded size, for example when it shrank after
        // fstat; that, like any error other than EINTR, fails the read.
        if (got <= 0)
            return DumpFileError::CannotRead;
        done += static_cast<size_t>(got);
    }
    return DumpFileError::None;
}

DumpFileContent ReadOpenedFile(int fd) {
    DumpFileContent content;
    size_t size = 0;
    content.error = CheckOpenedFile(fd, size);
    if (content.error != DumpFileError::None)
        return content;
    try {
        content.bytes.resize(size);
    } catch (const std::bad_alloc&) {
        content.error = DumpFileError::OutOfMemory;
        return content;
    }
    content.error = ReadAll(fd, content.bytes);
    if (content.error != DumpFileError::None)
        content.bytes = {};
    return content;
}

} // namespace

DumpFileContent ReadDumpFile(const std::filesystem::path& path) {
    if (const DumpFileError typeError = CheckPathType(path); typeError != DumpFileError::None)
        return {{}, typeError};
    // Non-blocking, so that a FIFO swapped in after the look-up cannot hang the open.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        return {{}, errno == ENOENT ? DumpFileError::NotFound : DumpFileError::CannotOpen};
    return ReadOpenedFile(file.Get());
}

} // namespace sysex
