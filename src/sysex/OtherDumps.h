// Dumps that are no preset or bank of the units Kestrune takes, recognised for what they are so
// that they can be told by name: a user cab (IR) dump, a bank of the first-generation Axe-Fx
// (maker id 00 00 7D, one message of function 04), and the presets of the maker's other products
// by their model byte.
#pragma once

#include "CabDump.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sysex {

// RecogniseOtherDump looks at no more than this many leading bytes: a cab's header (12 bytes on
// the XL and XL+) and first data message.
inline constexpr size_t kOtherDumpLeadSize = kCabHeaderSizeXl + kCabDataSize;

// The maker's products whose model bytes are known but whose dumps Kestrune does not take.
enum class OtherProduct { None, FirstGeneration, Fx8, Ax8, AxeFx3 };

// 00 and 01 the first-generation Axe-Fx, 05 and 0A the FX8, 08 the AX8, 10 the Axe-Fx III.
OtherProduct OtherProductOf(uint8_t modelByte);

// The product's own name ("FX8", "AX8", "Axe-Fx III"), untranslated; "" for the first
// generation (which has no one name) and for None.
std::string_view OtherProductName(OtherProduct product);

struct t_other_dump {
    enum class Kind {
        None,
        Cab,                 // a user cab (IR) dump: name, slot, model
        FirstGenerationBank, // a bank of the first-generation Axe-Fx
        OtherProductPreset,  // presets (function 77) of another product: product, model
        SystemData,          // the Axe-Fx II's system data, whole (SystemDump.h): model
    };
    Kind kind = Kind::None;
    std::string name;  // Cab: the cab's name, printable ASCII, trailing spaces trimmed
    uint8_t slot = 0;  // Cab: header byte 6
    uint8_t model = 0; // model byte of the first message
    OtherProduct product = OtherProduct::None;
    t_cab_place place; // Cab: where its header sends it
};

// What the bytes are when they begin as one of those dumps; kind None for anything else (a
// preset or bank of a handled model included). The Axe-Fx II's system data is told only whole,
// all the bytes given checked (a few presets numbered 03 xx are left to the preset rules).
// Otherwise only the first messages are looked at: a cab dump is a cab by its header message
// (function 7A, 11 bytes; 12 on the XL and XL+) and the whole data message (7B) after it, which
// holds its name.
t_other_dump RecogniseOtherDump(std::span<const uint8_t> bytes);

} // namespace sysex
