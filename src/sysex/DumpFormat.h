// The SysEx dump messages of Axe-Fx presets and banks, as Kestrune relies on them.
//
// Every message starts with F0, ends with F7, and begins with a six-byte dump header
// (DumpLayout.h): F0, the maker's id 00 01 74 (of which only the 00 is tested here), the model
// byte and the function byte (77 header, 78 data block, 79 footer, 7A / 7D other dumps).
// A single preset is a header message, data blocks and a footer message back to back; a bank is
// single presets back to back. Nothing here walks messages: only fixed positions are read or
// written, every other byte is carried as it is.
#pragma once

#include "DumpLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sysex {

// The preset kind: what a dump is to the workflows. Only single presets and banks are acted on.
inline constexpr int32_t kPresetKindUnknown = 0;
inline constexpr int32_t kPresetKindSingle = 1;
inline constexpr int32_t kPresetKindBank = 2;
inline constexpr int32_t kPresetKindFunction7A = 3; // e.g. a user cabinet (IR) dump
inline constexpr int32_t kPresetKindFunction7D = 4;

using DumpHeader = std::array<uint8_t, kDumpHeaderSize>;

struct t_dump_info {
    uint8_t modelByte = kModelAxeFx2;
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

// The slots of one bank, and the preset number 7F 00 that names the edit buffer.
inline constexpr int kBankSlots = 128;
// The most banks any handled model has (A-F).
inline constexpr int kMostBanks = 6;
inline constexpr uint8_t kEditBufferHigh = 0x7F;

// The model bytes whose dumps the workflows act on: 3 (the Axe-Fx II), 6 (XL) and 7 (XL+).
inline constexpr bool IsHandledModel(uint8_t modelByte) {
    return modelByte == kModelAxeFx2 || modelByte == kModelXl || modelByte == kModelXlPlus;
}

// The model's short name for a model byte ("Axe-Fx II", "XL", "XL+"), as a label beside the
// byte; "" for another model.
std::string_view ModelName(uint8_t modelByte);

// The unit's full name for sentences ("Axe-Fx II", "Axe-Fx II XL", "Axe-Fx II XL+"); "" for
// another model.
std::string_view UnitName(uint8_t modelByte);

// The letter of a bank: 'A' for index 0.
inline constexpr char BankLetter(int bankIndex) {
    return static_cast<char>('A' + bankIndex);
}

// The bank index of a letter 'A' to 'F' (upper case), or none: the inverse of BankLetter over
// the most banks any model has.
inline constexpr std::optional<int> BankIndexOfLetter(char letter) {
    const int index = letter - BankLetter(0);
    if (index < 0 || index >= kMostBanks)
        return std::nullopt;
    return index;
}

// Where a preset of a bank goes, as the unit's display writes it: "A000", "B005".
std::string SlotLabel(int bankIndex, int slot);

// How many banks of 128 presets the model has: 3 (A-C) for the Axe-Fx II, 6 (A-F) for the XL and
// XL+, 0 for another model.
int BankCount(uint8_t modelByte);

// Whether bank assembly has an empty preset of this model for free slots. Only the Axe-Fx II's
// is carried: no real XL or XL+ empty preset is public, and none is made up.
inline constexpr bool CarriesEmptyPreset(uint8_t modelByte) {
    return modelByte == kModelAxeFx2;
}

// Where a preset's header message sends it: header bytes 6 and 7.
struct t_preset_location {
    enum class Kind { Slot, EditBuffer, Other };
    Kind kind = Kind::Other;
    uint8_t bankIndex = 0; // byte 6; 0 is bank A (for Slot)
    uint8_t slot = 0;      // byte 7
};

// The location a preset's bytes carry; Other when they are too short to hold bytes 6 and 7, or
// when byte 6 names no bank of any model and the bytes are not 7F 00.
t_preset_location PresetLocationOf(std::span<const uint8_t> presetBytes);

// The kind of a file holding these bytes: ClassifyDump's kind for models 3, 6 and 7, kind 0 for
// every other model.
int32_t ClassifyDumpContent(std::span<const uint8_t> bytes);
// The same for a file of the given length of which only the leading bytes were read: the kind
// depends on the first six bytes and the length alone.
int32_t ClassifyDumpContent(std::span<const uint8_t> leadingBytes, size_t length);

// What the scan and a dropped file read of a dump to tell its kind, name and whether it is a dump
// of another kind: the header message, the first data block up to past the name, a cab's header
// and first data message. The name and the other kinds read from these bytes are those of the
// whole file whenever the name's block lies wholly inside them.
inline constexpr size_t kDumpLeadSize = 512;
// Whether the bytes read from the front of a dump hold its first data block's name wholly, so
// that ReadPresetName of them is that of the whole dump.
bool HoldsPresetName(const DumpHeader& signature, std::span<const uint8_t> leadingBytes);

// The first six bytes when they begin like a dump header (F0 00), else none.
std::optional<DumpHeader> LeadingDumpHeader(std::span<const uint8_t> bytes);

// Position of the first occurrence of the pattern wholly inside the bytes, or none.
std::optional<size_t> FindDumpHeader(std::span<const uint8_t> bytes, const DumpHeader& pattern);

// The name held in the first data block of the same model as the signature, or "".
std::string ReadPresetName(const DumpHeader& signature, std::span<const uint8_t> bytes);

// Gives a preset its place: header byte 6 becomes the bank's index (0 for A), byte 7 the slot and
// byte 10 the header's check byte. A range shorter than 11 bytes is left unchanged.
void RenumberPreset(std::span<uint8_t> bytes, uint8_t slot, uint8_t bankIndex = 0);
// The same by the unit's preset number (bank index times 128 plus slot; 0x3F80 and up the edit
// buffer's 7F 00 ...); the bank index is kept to seven bits.
void RenumberPresetTo(std::span<uint8_t> bytes, int presetNumber);

// XOR of the bytes, ANDed with 0x7F: the check byte of a message whose bytes before it these are.
uint8_t CheckByte(std::span<const uint8_t> bytesBeforeCheck);

// Cuts a bank at each preset header: a repeat of its first six bytes with any model byte (byte 4),
// searched from the 7th byte of the current record on, so a preset of another model is a record
// of its own. The records cover the bytes without gap or overlap; each is named with
// ReadPresetName under its own first six bytes. An empty input gives no record, an input shorter
// than six bytes one unnamed record of all of it. Inputs are below 4 GiB (byteCount is 32-bit).
std::vector<t_preset> CutBank(std::span<const uint8_t> bank);

} // namespace sysex
