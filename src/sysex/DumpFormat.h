// The SysEx dump messages of Axe-Fx presets and banks, as Kestrune relies on them.
//
// Every message starts with F0, ends with F7, and begins with a six-byte dump header:
//   0: F0   1: 00 (first byte of the manufacturer id 00 01 74)   2-3: 01 74, never tested
//   4: model byte   5: function byte (77 header, 78 data block, 79 footer, 7A / 7D other dumps)
// A single preset is a header message, data blocks and a footer message back to back; a bank is
// single presets back to back. Nothing here walks messages: only fixed positions are read or
// written, every other byte is carried as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sysex {

// The preset kind: what a dump is to the workflows. Only single presets and banks are acted on.
inline constexpr int32_t kPresetKindUnknown = 0;
inline constexpr int32_t kPresetKindSingle = 1;
inline constexpr int32_t kPresetKindBank = 2;
inline constexpr int32_t kPresetKindFunction7A = 3; // e.g. a user cabinet (IR) dump
inline constexpr int32_t kPresetKindFunction7D = 4;

inline constexpr uint8_t kFunctionHeader = 0x77;
inline constexpr uint8_t kFunctionDataBlock = 0x78;
inline constexpr uint8_t kFunctionFooter = 0x79;

inline constexpr size_t kDumpHeaderSize = 6;
inline constexpr size_t kModelByteOffset = 4;
inline constexpr size_t kFunctionByteOffset = 5;
// Header message bytes 6 and 7: the preset number (7F 00 is the edit buffer, 00 n slot n).
inline constexpr size_t kPresetNumberOffset = 6;
using DumpHeader = std::array<uint8_t, kDumpHeaderSize>;

struct t_dump_info {
    uint8_t modelByte = 3;
    int32_t presetKind = kPresetKindUnknown;
};

// One preset cut out of a bank. The bytes belong to the bank buffer, never to the record.
struct t_preset {
    std::string presetName; // characters 0x20..0x7F only
    const uint8_t* presetBytes = nullptr;
    uint32_t byteCount = 0;

    std::span<const uint8_t> Bytes() const { return {presetBytes, byteCount}; }
};

// Kind and model byte of a dump held in memory.
t_dump_info ClassifyDump(std::span<const uint8_t> bytes);

// The model bytes whose dumps the workflows act on: 3 (the Axe-Fx II) and 6.
inline constexpr bool IsHandledModel(uint8_t modelByte) {
    return modelByte == 3 || modelByte == 6;
}

// The kind of a file holding these bytes: ClassifyDump's kind for models 3 and 6, kind 0 for
// every other model.
int32_t ClassifyDumpContent(std::span<const uint8_t> bytes);

// The first six bytes when they begin like a dump header (F0 00), else none.
std::optional<DumpHeader> LeadingDumpHeader(std::span<const uint8_t> bytes);

// Position of the first occurrence of the pattern wholly inside the bytes, or none.
std::optional<size_t> FindDumpHeader(std::span<const uint8_t> bytes, const DumpHeader& pattern);

// The name held in the first data block of the same model as the signature, or "".
std::string ReadPresetName(const DumpHeader& signature, std::span<const uint8_t> bytes);

// Gives a preset its slot: header bytes 6 and 7 become 00 and the slot, byte 10 its check byte.
// A range shorter than 11 bytes is left unchanged.
void RenumberPreset(std::span<uint8_t> bytes, uint8_t slot);

// XOR of the bytes, ANDed with 0x7F: the check byte of a message whose bytes before it these are.
uint8_t CheckByte(std::span<const uint8_t> bytesBeforeCheck);

// Cuts a bank at each repeat of its first six bytes, searched from the 7th byte of the current
// record on. The records cover the bytes without gap or overlap and are named with
// ReadPresetName. An empty input gives no record, an input shorter than six bytes one unnamed
// record of all of it. Inputs are below 4 GiB (byteCount is 32-bit).
std::vector<t_preset> CutBank(std::span<const uint8_t> bank);

} // namespace sysex
