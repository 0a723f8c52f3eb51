// A user cab (IR) dump: a header message (function 7A), 64 data messages (7B) and a footer (7C).
//
//   header, Axe-Fx II (Mark I/II, 11 bytes): F0 00 01 74 03 7A <slot> 00 10 <check> F7
//     slot 00-63 user cabs 1-100, 64-67 scratchpads 1-4, 7F the current cab slot
//   header, XL and XL+ (12 bytes): F0 00 01 74 <model> 7A <bank> <slot> 00 10 <check> F7
//     banks 00-07 user cabs 1-1024 (bank * 128 + slot + 1), bank 08 slots 00-03 scratchpads,
//     bank 7F the current cab slot
//   data (170 bytes): dump header, 20 00 (32 words), 32 words of 5 septets low first, check, F7;
//     the first 8 words of the first data message hold the name, 4 characters a word
//   footer (13 bytes): dump header, 5 septets: the XOR of all 2048 words, check, F7
// Where a cab goes is read from the header the way the unit reads it; nothing else of the dump
// is changed when it is sent elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sysex {

inline constexpr uint8_t kFunctionCabHeader = 0x7A;
inline constexpr uint8_t kFunctionCabData = 0x7B;
inline constexpr uint8_t kFunctionCabFooter = 0x7C;
inline constexpr size_t kCabHeaderSize = 11;   // Axe-Fx II
inline constexpr size_t kCabHeaderSizeXl = 12; // XL and XL+
inline constexpr size_t kCabDataSize = 170;
inline constexpr size_t kCabFooterSize = 13;
inline constexpr size_t kCabDataMessages = 64;
inline constexpr size_t kCabMessages = kCabDataMessages + 2;
inline constexpr size_t kCabSize =
    kCabHeaderSize + kCabDataMessages * kCabDataSize + kCabFooterSize;
inline constexpr size_t kCabSizeXl = kCabSize + 1;
inline constexpr int kCabScratchpads = 4;
// Slot byte (Axe-Fx II) or bank byte (XL, XL+) of a cab for the current cab slot: the cab the
// current preset has selected, not a numbered one.
inline constexpr uint8_t kCabCurrentSlot = 0x7F;

// Where a cab goes.
struct t_cab_place {
    enum class Kind {
        UserCab,     // number: 1 to 100 (Axe-Fx II) or 1024 (XL, XL+)
        Scratchpad,  // number: 1 to 4
        CurrentSlot, // the cab slot the current preset has selected
        Unknown,     // a header of no known shape or slot
    };
    Kind kind = Kind::Unknown;
    int number = 0;

    friend bool operator==(const t_cab_place&, const t_cab_place&) = default;
};

// The user cabs a model has: 100 on the Axe-Fx II, 1024 on the XL and XL+, 0 for others.
int UserCabCount(uint8_t model);
// The XL and XL+ give a cab's place in two bytes (bank, slot), the Axe-Fx II in one.
bool HasTwoByteCabSlot(uint8_t model);
// The header's size for the model's cabs: 11 or 12.
size_t CabHeaderSizeOf(uint8_t model);

// Where a cab header message (F0 through F7) sends its cab.
t_cab_place CabPlaceOf(std::span<const uint8_t> header);
// The header bytes after the function byte that name `place` on `model`: one byte on the Axe-Fx
// II, bank and slot on the XL and XL+; none for a place the model does not have.
std::optional<std::vector<uint8_t>> CabSlotBytes(uint8_t model, const t_cab_place& place);

// Whether a message is a whole cab data message: 170 bytes of function 7B holding 32 words.
bool IsCabDataMessage(std::span<const uint8_t> message);

// The cab's name from its first data message: up to the first NUL, printable ASCII only,
// trailing spaces trimmed.
std::string CabNameOf(std::span<const uint8_t> firstDataMessage);

enum class CabFault {
    None,
    NotMessages,    // bytes outside a message, or a message without its F7
    NoCabHeader,    // the first message is no cab header of its model's size
    WrongCount,     // not 66 messages
    WrongMessage,   // message messageIndex is not the data message or footer due there
    OtherModel,     // message messageIndex is of another model than the header
    WrongCheckByte, // message messageIndex has a wrong check byte
    WrongFooter,    // the footer's XOR is not that of the 2048 words
};

struct t_cab_check {
    CabFault fault = CabFault::None;
    size_t messageIndex = 0; // from 0, the header
    uint8_t model = 0;       // the header's model byte
};

// A cab whole: the header of its model's size, 64 data messages of 32 words, the footer, every
// message of the header's model with a right check byte, and the footer's XOR right.
t_cab_check CheckCab(std::span<const uint8_t> bytes);

// The cab with its header rewritten for `place` (its slot bytes and check byte); none when the
// bytes do not begin with a cab header or the model has no such place. The rest is copied as is.
std::optional<std::vector<uint8_t>> PlaceCab(std::span<const uint8_t> cab,
                                             const t_cab_place& place);

// Two cabs are the same apart from where their headers send them.
bool SameCabApartFromPlace(std::span<const uint8_t> one, std::span<const uint8_t> other);

} // namespace sysex
