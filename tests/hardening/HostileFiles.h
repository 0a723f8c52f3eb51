// Things a user may hand the tool that are no plain preset files: FIFOs, links of every sort,
// sparse giants; and a record of a folder tree to prove that nothing in it changed.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hostile {

namespace fs = std::filesystem;

void MakeFifo(const fs::path& path);
void MakeLink(const fs::path& target, const fs::path& link);

// A file of `size` bytes that begins with `head` and holds no data after it. False when the
// file system does not keep it sparse (it is then removed again).
bool MakeSparseFile(const fs::path& path, const std::vector<uint8_t>& head, uintmax_t size);

// The last access time, and a way to set it far in the past, so that any read of the file shows.
std::timespec AccessTime(const fs::path& path);
void SetAccessTimeLongAgo(const fs::path& path);
bool IsLongAgo(const std::timespec& time);

// Every entry under root, not following links: its kind, and a regular file's bytes (files
// above 64 MiB only by size), a link's target. Two equal records mean nothing changed.
using TreeRecord = std::map<std::string, std::string>;
TreeRecord RecordTree(const fs::path& root);

// The regular files directly inside a folder, by name.
std::vector<fs::path> RegularFilesIn(const fs::path& folder);

} // namespace hostile
