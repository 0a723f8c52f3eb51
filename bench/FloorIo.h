// The least a program must do to move the same bytes: plain POSIX reads and writes of whole
// files, nothing checked beyond the system's own errors. The benchmarks measure against it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace floorio {

// Appends the whole file to `into`.
void AppendWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& into);

// Creates or empties the file and writes every byte.
void WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Writes a temporary file beside the target, flushes it to the disk and renames it over the
// target: the least an atomic, durable replacement costs.
void ReplaceDurably(const std::filesystem::path& path, std::span<const uint8_t> bytes);

} // namespace floorio
