/*
 * Lays the odd entries the hardening tests hand over (FIFOs, symbolic links, sparse files) and
 * shows afterwards whether a file was read or a tree changed. An access time set far back before a
 * run gives away any read that updates it. RecordTree maps each path under a root, taken relative
 * to it, to a text naming its kind plus a size and digest or a link target, so two records compare
 * as plain maps. Failing system calls throw through Check, which stops the calling test.
 */
#include "HostileFiles.h"

#include "support/Fixtures.h"

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace hostile {

namespace {

// Files above 64 MiB are described by size alone, so recording a tree never reads a sparse giant
// and spoils its access time.
constexpr uintmax_t kLargestRecorded = uintmax_t{64} << 20;
// Sparse: the blocks really taken stay far below the file's length.
constexpr uintmax_t kMostAllocatedForSparse = uintmax_t{1} << 20;
constexpr std::time_t kLongAgo = 946684800; // 2000-01-01

void Check(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what);
}

// FNV-1a over the bytes: enough to tell a changed file from the one recorded.
std::string Digest(const fixtures::Bytes& bytes) {
    uint64_t hash = 14695981039346656037ULL;
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ULL;
    return std::to_string(hash);
}

std::string Describe(const fs::directory_entry& entry) {
    // symlink_status looks at the entry itself, so a link is recorded by its target text and never
    // followed into a device or a loop.
    const fs::file_status status = entry.symlink_status();
    switch (status.type()) {
    case fs::file_type::symlink:
        return "link to " + fs::read_symlink(entry.path()).string();
    case fs::file_type::directory:
        return "folder";
    case fs::file_type::fifo:
        return "fifo";
    case fs::file_type::regular: {
        const uintmax_t size = entry.file_size();
        if (size > kLargestRecorded)
            return "large file of " + std::to_string(size) + " bytes";
        return "file of " + std::to_string(size) + " bytes, digest " +
               Digest(fixtures::ReadFile(entry.path()));
    }
    default:
        return "other";
    }
}

} // namespace

void MakeFifo(const fs::path& path) {
    Check(::mkfifo(path.c_str(), 0644) == 0, "cannot make a FIFO at " + path.string());
}

void MakeLink(const fs::path& target, const fs::path& link) {
    fs::create_symlink(target, link);
}

bool MakeSparseFile(const fs::path& path, const std::vector<uint8_t>& head, uintmax_t size) {
    fixtures::WriteFile(path, head);
    fs::resize_file(path, size);
    struct stat info {};
    Check(::stat(path.c_str(), &info) == 0, "cannot look up " + path.string());
    // st_blocks counts 512-byte units, so more than 2048 of them (over 1 MiB really allocated)
    // means the file system filled the hole.
    if (static_cast<uintmax_t>(info.st_blocks) * 512 > kMostAllocatedForSparse) {
        fs::remove(path);
        return false;
    }
    return true;
}

std::timespec AccessTime(const fs::path& path) {
    struct stat info {};
    Check(::stat(path.c_str(), &info) == 0, "cannot look up " + path.string());
    return info.st_atim;
}

void SetAccessTimeLongAgo(const fs::path& path) {
    // The first entry sets the access time; UTIME_OMIT in the second leaves the modification time
    // as it is.
    const std::timespec times[2] = {{kLongAgo, 0}, {0, UTIME_OMIT}};
    Check(::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0,
          "cannot set the access time of " + path.string());
}

bool IsLongAgo(const std::timespec& time) {
    return time.tv_sec == kLongAgo;
}

TreeRecord RecordTree(const fs::path& root) {
    TreeRecord record;
    // The default options do not follow links to folders, so a link back to a parent adds one
    // entry rather than an endless walk.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        record[it->path().lexically_relative(root).string()] = Describe(*it);
    return record;
}

std::vector<fs::path> RegularFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // With an error code, a missing folder or a path that is no folder yields an empty list
    // instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.symlink_status().type() == fs::file_type::regular)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace hostile
