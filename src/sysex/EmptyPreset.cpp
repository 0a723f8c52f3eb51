/*
 * Builds one fixed empty Axe-Fx II preset at compile time and hands it out read-only.
 * MakeEmptyPreset starts from all-zero bytes and lays down the header message. For each of the 32
 * data blocks it then writes the eight leading bytes, the stored check byte and F7, before writing
 * the non-zero 3-byte values listed in kNonZeroGroups and finally the footer. The static asserts
 * tie the result to kEmptyPresetSize (12 + 32 × 202 + 11 = 6487 bytes) and to 99 listed values.
 */
#include "EmptyPreset.h"

#include "DumpLayout.h"
#include "SysexMessages.h"

#include <array>
#include <cstddef>

namespace sysex {

namespace {

constexpr std::array<uint8_t, kHeaderMessageSize> kHeaderMessage = {
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x77, 0x7F, 0x00, 0x00, 0x10, 0x1E, 0xF7};
constexpr std::array<uint8_t, kFooterSize> kFooterMessage = {0xF0, 0x00, 0x01, 0x74, 0x03, 0x79,
                                                             0x33, 0x44, 0x01, 0x09, 0xF7};
// Dump header of a data block and its two bytes after it, the same in every block.
constexpr std::array<uint8_t, kBlockValuesOffset> kBlockStart = {0xF0, 0x00, 0x01, 0x74,
                                                                 0x03, 0x78, 0x40, 0x00};

// Groups firstGroup..lastGroup of one block all hold these three bytes; every other group is 0.
struct t_group_run {
    // Index among the data blocks, not counting the header message: 0 is the block just after it.
    uint8_t block;
    // Value indices within the block, 0 to 63, with both ends included.
    uint8_t firstGroup;
    uint8_t lastGroup;
    std::array<uint8_t, kValueSeptets> bytes;
};

// clang-format off
constexpr auto kNonZeroGroups = std::to_array<t_group_run>({
    {0,  0,  0, {0x0F, 0x04, 0x00}},
    {0,  2, 32, {0x20, 0x00, 0x00}}, // the name: 31 spaces
    {2,  2,  2, {0x0B, 0x01, 0x00}},
    {2,  3,  3, {0x07, 0x00, 0x00}},
    {2,  6,  7, {0x7F, 0x7F, 0x01}},
    {2,  9,  9, {0x7F, 0x7F, 0x01}},
    {2, 11, 11, {0x0C, 0x01, 0x00}},
    {2, 12, 12, {0x14, 0x00, 0x00}},
    {2, 13, 20, {0x7F, 0x7F, 0x01}},
    {2, 21, 21, {0x00, 0x00, 0x02}},
    {2, 22, 28, {0x7F, 0x7F, 0x01}},
    {2, 29, 29, {0x4B, 0x19, 0x03}},
    {2, 30, 30, {0x7F, 0x7F, 0x01}},
    {2, 33, 33, {0x0D, 0x01, 0x00}},
    {2, 34, 34, {0x60, 0x00, 0x00}},
    {2, 36, 36, {0x62, 0x6F, 0x01}},
    {2, 42, 42, {0x62, 0x6F, 0x01}},
    {2, 37, 37, {0x7E, 0x7F, 0x03}},
    {2, 39, 39, {0x7E, 0x7F, 0x03}},
    {2, 43, 43, {0x7E, 0x7F, 0x03}},
    {2, 45, 45, {0x7E, 0x7F, 0x03}},
    {2, 38, 38, {0x7F, 0x7F, 0x01}},
    {2, 44, 44, {0x7F, 0x7F, 0x01}},
    {2, 52, 52, {0x7F, 0x7F, 0x01}},
    {2, 60, 60, {0x7F, 0x7F, 0x01}},
    {2, 49, 51, {0x3B, 0x59, 0x01}},
    {2, 53, 53, {0x3B, 0x59, 0x01}},
    {2, 57, 59, {0x3B, 0x59, 0x01}},
    {2, 61, 61, {0x3B, 0x59, 0x01}},
    {2, 54, 54, {0x7F, 0x7F, 0x02}},
    {2, 62, 62, {0x7F, 0x7F, 0x02}},
    {3,  1,  1, {0x66, 0x4C, 0x01}},
    {3, 15, 15, {0x66, 0x4C, 0x01}},
    {3, 17, 17, {0x66, 0x4C, 0x01}},
    {3,  3,  3, {0x56, 0x00, 0x00}},
    {3,  5,  5, {0x23, 0x72, 0x01}},
    {3,  7,  7, {0x08, 0x00, 0x00}},
    {3,  8,  8, {0x19, 0x33, 0x00}},
    {3, 21, 21, {0x19, 0x33, 0x00}},
    {3,  9,  9, {0x4B, 0x19, 0x03}},
    {3, 10, 10, {0x4C, 0x19, 0x01}},
    {3, 11, 11, {0x18, 0x33, 0x02}},
    {3, 20, 20, {0x18, 0x33, 0x02}},
    {3, 12, 12, {0x33, 0x66, 0x00}},
    {3, 18, 18, {0x33, 0x66, 0x00}},
    {3, 13, 13, {0x65, 0x4C, 0x03}},
    {3, 19, 19, {0x65, 0x4C, 0x03}},
    {3, 22, 22, {0x7F, 0x7F, 0x01}},
    {3, 23, 23, {0x32, 0x66, 0x02}},
    {4,  1,  2, {0x01, 0x00, 0x00}},
});

// Check byte of each data block, as the device wrote them.
constexpr std::array<uint8_t, kAxeFx2DataBlocks> kBlockCheckBytes = {
    0x15, 0x3E, 0x14, 0x49, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E,
    0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E,
};
// clang-format on

using PresetBytes = std::array<uint8_t, kEmptyPresetSize>;

template <size_t N>
constexpr void PutBytes(PresetBytes& preset, size_t at, const std::array<uint8_t, N>& bytes) {
    for (size_t i = 0; i < N; ++i)
        preset[at + i] = bytes[i];
}

constexpr void PutNonZeroGroups(PresetBytes& preset) {
    for (const t_group_run& run : kNonZeroGroups) {
        // Run {2, 6, 7} starts its block at 12 + 202 × 2 = 416 and writes value 6 at 416 + 8 + 18
        // = 442 and value 7 at 445.
        const size_t blockAt = kHeaderMessage.size() + kDataBlockSize * run.block;
        for (size_t group = run.firstGroup; group <= run.lastGroup; ++group)
            PutBytes(preset, blockAt + BlockValueOffset(group), run.bytes);
    }
}

constexpr PresetBytes MakeEmptyPreset() {
    // Value-initialised, so every byte not written below stays 0, as every unlisted value must.
    PresetBytes preset{};
    PutBytes(preset, 0, kHeaderMessage);
    for (size_t block = 0; block < kAxeFx2DataBlocks; ++block) {
        const size_t blockAt = kHeaderMessage.size() + kDataBlockSize * block;
        PutBytes(preset, blockAt, kBlockStart);
        // Check bytes are copied, not computed with CheckByte, so changing a value in
        // kNonZeroGroups leaves this byte and the footer's XOR as they were.
        preset[blockAt + kDataBlockSize - 2] = kBlockCheckBytes[block];
        preset[blockAt + kDataBlockSize - 1] = kMessageEnd;
    }
    PutNonZeroGroups(preset);
    PutBytes(preset, kHeaderMessage.size() + kDataBlockSize * kAxeFx2DataBlocks, kFooterMessage);
    return preset;
}

constexpr size_t CountNonZeroGroups() {
    size_t count = 0;
    for (const t_group_run& run : kNonZeroGroups)
        count += size_t{run.lastGroup} - run.firstGroup + 1;
    return count;
}

static_assert(kHeaderMessage.size() + kDataBlockSize * kAxeFx2DataBlocks + kFooterMessage.size() ==
              kEmptyPresetSize);
// A dropped, added or widened run changes this count and stops the build.
static_assert(CountNonZeroGroups() == 99);

constexpr PresetBytes kEmptyPreset = MakeEmptyPreset();

} // namespace

// The span views kEmptyPreset, a namespace-scope constexpr with static storage, so it stays valid
// for the whole program.
std::span<const uint8_t, kEmptyPresetSize> EmptyPreset() {
    return kEmptyPreset;
}

} // namespace sysex
