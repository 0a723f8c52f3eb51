// The least a whole process must do for a build or an extraction, without Qt and without checking
// anything beyond the system's errors, for the whole-process figures of scan-floors.sh:
//
//   kestrune_floor build FOLDER OUT     walk the tree depth first (names in byte order), look
//                                       every candidate up once (the listing's type first), read
//                                       a few hundred bytes of each, read the first 128 presets
//                                       whole, and save them as Kestrune's save does: a temporary
//                                       file beside OUT (mkstemp), fsync, rename
//   kestrune_floor extract BANK FOLDER  read the bank once, make the folder where it is missing,
//                                       cut the bank at each preset header and write each preset
//                                       to a new file of its own, under a temporary name first
//                                       and then renamed, so that no name ever holds part of one
//                                       (as Kestrune's extraction does)
//   kestrune_floor start                nothing: what this program's start costs
//
// Exit status 0 when done, 1 on any failure.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kLead = 512;
constexpr size_t kBankSlots = 128;
constexpr size_t kSingleLimit = 0x2000;

[[noreturn]] void Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "kestrune_floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::exit(1);
}

bool EndsWithSyx(const char* name) {
    const size_t length = std::strlen(name);
    return length >= 4 && strcasecmp(name + length - 4, ".syx") == 0;
}

bool IsPresetLead(const uint8_t* bytes, size_t count, uint64_t length) {
    return count >= 6 && bytes[0] == 0xF0 && bytes[1] == 0x00 && bytes[5] == 0x77 &&
           length < kSingleLimit;
}

void Walk(const std::string& folder, std::vector<std::string>& presets) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        Fail("cannot list", folder);
    struct Entry {
        std::string name;
        bool isFolder;
    };
    std::vector<Entry> entries;
    const int fd = ::dirfd(listing);
    while (const dirent* found = ::readdir(listing)) {
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
            continue;
        if (found->d_type == DT_REG && !EndsWithSyx(found->d_name))
            continue;
        struct stat info {};
        if (::fstatat(fd, found->d_name, &info, 0) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            entries.push_back({found->d_name, true});
        } else if (S_ISREG(info.st_mode) && EndsWithSyx(found->d_name)) {
            const int file = ::openat(fd, found->d_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (file < 0)
                continue;
            uint8_t lead[kLead];
            const ssize_t got = ::pread(file, lead, sizeof lead, 0);
            ::close(file);
            if (got > 0 &&
                IsPresetLead(lead, static_cast<size_t>(got), static_cast<uint64_t>(info.st_size)))
                entries.push_back({found->d_name, false});
        }
    }
    ::closedir(listing);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
        const std::string path = folder + '/' + entry.name;
        if (entry.isFolder)
            Walk(path, presets);
        else
            presets.push_back(path);
    }
}

void AppendWhole(const std::string& path, std::vector<uint8_t>& bank) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        Fail("cannot open", path);
    struct stat info {};
    if (::fstat(file, &info) != 0)
        Fail("cannot look up", path);
    const size_t start = bank.size();
    bank.resize(start + static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < static_cast<size_t>(info.st_size)) {
        const ssize_t got =
            ::read(file, bank.data() + start + done, static_cast<size_t>(info.st_size) - done);
        if (got <= 0)
            Fail("cannot read", path);
        done += static_cast<size_t>(got);
    }
    ::close(file);
}

void WriteAll(int file, const uint8_t* bytes, size_t count, const std::string& path) {
    while (count > 0) {
        const ssize_t put = ::write(file, bytes, count);
        if (put <= 0)
            Fail("cannot write", path);
        bytes += put;
        count -= static_cast<size_t>(put);
    }
}

void SaveDurably(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temporary = path + ".XXXXXX";
    const int file = ::mkstemp(temporary.data());
    if (file < 0)
        Fail("cannot create", temporary);
    WriteAll(file, bytes.data(), bytes.size(), temporary);
    if (::fsync(file) != 0 || ::close(file) != 0)
        Fail("cannot flush", temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        Fail("cannot rename", temporary);
}

int Build(const std::string& folder, const std::string& out) {
    std::vector<std::string> presets;
    Walk(folder, presets);
    std::vector<uint8_t> bank;
    bank.reserve(kBankSlots * 6487);
    for (size_t i = 0; i < presets.size() && i < kBankSlots; ++i)
        AppendWhole(presets[i], bank);
    SaveDurably(out, bank);
    return 0;
}

int Extract(const std::string& bankPath, const std::string& folder) {
    std::vector<uint8_t> bank;
    AppendWhole(bankPath, bank);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        Fail("cannot make", folder);
    std::vector<size_t> starts;
    for (size_t at = 0; at + 6 <= bank.size(); ++at) {
        if (bank[at] == 0xF0 && bank[at + 1] == 0x00 && bank[at + 5] == 0x77)
            starts.push_back(at);
    }
    starts.push_back(bank.size());
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%03zu - Preset.syx", i);
        const std::string path = folder + name;
        const std::string temporary = folder + "/.preset.tmp";
        const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0)
            Fail("cannot create", temporary);
        WriteAll(file, bank.data() + starts[i], starts[i + 1] - starts[i], temporary);
        if (::close(file) != 0)
            Fail("cannot close", temporary);
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            Fail("cannot rename", temporary);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "start") == 0)
        return 0; // the process start alone
    if (argc == 4 && std::strcmp(argv[1], "build") == 0)
        return Build(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "extract") == 0)
        return Extract(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s build FOLDER OUT | extract BANK FOLDER\n", argv[0]);
    return 2;
}
