// Where the bytes of an Axe-Fx II dump (Mark I and II, XL, XL+) stand, in one place: the message
// prefix, the model and function bytes, and the layout of a preset's header, data blocks and
// footer. Every walk over a dump in the byte layer and the device layer reads these names.
//
//   every message   F0 00 01 74 <model> <function> <payload...> <check> F7
//   header (77)     12 bytes: payload <id_hi> <id_lo> 00 10; byte 10 its check byte
//   data block (78) 202 bytes: bytes 6-7 40 00 (the value count), 64 values of 3 septets low first
//                   from byte 8, check byte, F7; values 2 to 32 of the first block the name
//   footer (79)     11 bytes: the XOR of every value of the preset in 3 septets from byte 6
#pragma once

#include "SysexMessages.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sysex {

// F0 and the maker's id 00 01 74: the first four bytes of every message of the unit's format.
inline constexpr std::array<uint8_t, 4> kMakerPrefix{kMessageStart, 0x00, 0x01, 0x74};
// The six bytes every dump message begins with: the maker prefix, the model and the function.
inline constexpr size_t kDumpHeaderSize = 6;
inline constexpr size_t kModelByteOffset = 4;
inline constexpr size_t kFunctionByteOffset = 5;
// The shortest message of the unit's format that has a check byte: the dump header, the check
// byte and F7.
inline constexpr size_t kShortestDumpMessage = kDumpHeaderSize + 2;

// Model bytes (byte 4) of the units whose dumps Kestrune takes.
inline constexpr uint8_t kModelAxeFx2 = 0x03; // Axe-Fx II, Mark I and II
inline constexpr uint8_t kModelXl = 0x06;
inline constexpr uint8_t kModelXlPlus = 0x07;

// The functions (byte 5) of a preset's three kinds of message.
inline constexpr uint8_t kFunctionHeader = 0x77;
inline constexpr uint8_t kFunctionDataBlock = 0x78;
inline constexpr uint8_t kFunctionFooter = 0x79;
inline constexpr std::array<uint8_t, 3> kPresetFunctions{kFunctionHeader, kFunctionDataBlock,
                                                         kFunctionFooter};
inline constexpr bool IsPresetFunction(uint8_t function) {
    return function == kFunctionHeader || function == kFunctionDataBlock ||
           function == kFunctionFooter;
}
// The functions the unit's dumps use, from 70 up to 7F: presets 77-79, cabs 7A-7C, and 7D.
inline constexpr uint8_t kFirstDumpFunction = 0x70;
inline constexpr uint8_t kLastDumpFunction = 0x7F;
// The first message of a dump that is neither a preset nor a cab.
inline constexpr uint8_t kFunctionOther7D = 0x7D;

// The header message: bytes 6 and 7 the preset number (id_hi, id_lo; 7F 00 the edit buffer),
// byte 10 its check byte. Renumbering rewrites these three.
inline constexpr size_t kHeaderMessageSize = 12;
inline constexpr size_t kPresetNumberOffset = 6;
inline constexpr size_t kPresetNumberHigh = kPresetNumberOffset;
inline constexpr size_t kPresetNumberLow = kPresetNumberOffset + 1;
inline constexpr size_t kHeaderCheckOffset = 10;

// A data block: after the dump header the value count (bytes 6 and 7, 40 00: 64 low septet
// first), then the values, each 16 bits in 3 septets low first, then the check byte and F7.
inline constexpr size_t kValueCountOffset = 6;
inline constexpr uint8_t kValueCountLow = 0x40;
inline constexpr uint8_t kValueCountHigh = 0x00;
inline constexpr size_t kBlockValuesOffset = 8;
inline constexpr size_t kValueSeptets = 3;
inline constexpr size_t kBlockValues = 64;
inline constexpr size_t kDataBlockSize = kBlockValuesOffset + kBlockValues * kValueSeptets + 2;
static_assert(kDataBlockSize == 202);

// Where value `value` of a data block begins, counted from the block's F0.
inline constexpr size_t BlockValueOffset(size_t value) {
    return kBlockValuesOffset + value * kValueSeptets;
}

// The name: values 2 to 32 of the first data block hold its characters, one a value in its low
// septet, and value 33 the closing NUL.
inline constexpr size_t kNameFirstValue = 2;
inline constexpr size_t kLongestPresetName = 31;
inline constexpr size_t kNameEndValue = kNameFirstValue + kLongestPresetName;

// The footer: after the dump header the XOR of every value of the preset in 3 septets, low first,
// then the check byte and F7.
inline constexpr size_t kFooterValueOffset = 6;
inline constexpr size_t kFooterSize = kFooterValueOffset + kValueSeptets + 2;
static_assert(kFooterSize == 11);

// The data blocks of a preset: 32 on the Axe-Fx II; 64 on the XL and XL+ by report only.
inline constexpr size_t kAxeFx2DataBlocks = 32;
inline constexpr size_t kXlDataBlocks = 64;
// The largest preset of any unit: an XL preset's header, 64 data blocks and footer (12951 bytes).
inline constexpr size_t kLargestPresetSize =
    kHeaderMessageSize + kXlDataBlocks * kDataBlockSize + kFooterSize;
static_assert(kLargestPresetSize == 12951);

// A dump whose first message is a header is one preset below these lengths and a bank at or
// above them: 0x2000 for models 0 to 3, 0x3FFF for the XL and XL+.
inline constexpr size_t kSinglePresetLimit = 0x2000;
inline constexpr size_t kSinglePresetLimitXl = 0x3FFF;
// The most bytes a dump of a handled model may have to be taken as one preset; a longer preset
// is too large for the whole-preset check.
inline constexpr size_t kLongestPresetSize = kSinglePresetLimitXl - 1;

} // namespace sysex
