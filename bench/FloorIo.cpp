/*
 * Moves whole files with bare POSIX calls for the benchmarks' floor figures. Each public function
 * opens its file through Descriptor, which closes it on every return or throw. Any failing call
 * throws std::system_error built from errno and the path. ReplaceDurably writes and flushes a
 * ".tmp" file beside the target before renaming it over the target.
 */
#include "FloorIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace floorio {

namespace {

// Reads errno when it is called, so it must follow the failing call with nothing in between.
[[noreturn]] void Fail(const char* what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(),
                            std::string(what) + " " + path.string());
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    // Mode 0644 applies only when the flags create the file.
    Descriptor(const std::filesystem::path& path, int flags)
        : m_fd(::open(path.c_str(), flags, 0644)) {
        if (m_fd < 0)
            Fail("cannot open", path);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(m_fd); }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0)
            Fail("cannot write", path);
        // Moves past whatever a partial write took, and the loop continues until nothing is left.
        bytes = bytes.subspan(static_cast<size_t>(put));
    }
}

} // namespace

void AppendWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& into) {
    const Descriptor file(path, O_RDONLY);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        Fail("cannot look up", path);
    const size_t start = into.size();
    // The size comes from fstat after opening. If the file shrinks, a read returning 0 throws
    // instead of leaving zeros in the buffer.
    into.resize(start + static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < static_cast<size_t>(info.st_size)) {
        const ssize_t got = ::read(file.Get(), into.data() + start + done,
                                   static_cast<size_t>(info.st_size) - done);
        if (got <= 0)
            Fail("cannot read", path);
        done += static_cast<size_t>(got);
    }
}

void WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC);
    WriteAll(file.Get(), bytes, path);
}

void ReplaceDurably(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        const Descriptor file(temporary, O_WRONLY | O_CREAT | O_TRUNC);
        WriteAll(file.Get(), bytes, temporary);
        if (::fsync(file.Get()) != 0)
            Fail("cannot flush", temporary);
    }
    // rename replaces the target in one step when both paths are on the same file system.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        Fail("cannot rename", temporary);
}

} // namespace floorio
