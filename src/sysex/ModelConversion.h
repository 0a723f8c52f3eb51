// A dump of the XL made one of the XL+, or the other way. The two lay their presets and cabs out
// alike, so byte 4 of every message (the model byte) is all that tells them apart, and every
// message's check byte covers it. A preset's footer carries the XOR of its data values, which the
// model byte is not among: it stays as it is. The Axe-Fx II (Mark I and II) has 32 data blocks to
// a preset where the XL and XL+ have 64, and a shorter cab header: no rewrite of bytes makes one
// of the other.
#pragma once

#include "DumpLayout.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace sysex {

// Whether a dump of one model can be made one of the other: the XL (06) and the XL+ (07).
inline constexpr bool AreConvertibleModels(uint8_t from, uint8_t to) {
    const auto isXl = [](uint8_t model) { return model == kModelXl || model == kModelXlPlus; };
    return from != to && isXl(from) && isXl(to);
}

struct t_model_conversion {
    enum class Fault {
        None,
        TargetNotConvertible, // the model asked for is neither the XL nor the XL+
        NotMessages,          // a byte outside a message, or a message without its F7
        NotTheMakers,         // a message too short for a check byte, or of another maker
        WrongCheckByte,       // a message's check byte is wrong as it stands: rewriting it would
                              // hide the damage
        AxeFx2Dump,           // a message of the Axe-Fx II: its presets are of another size
        OtherModel,           // a message of a model that is none of the three
    };
    Fault fault = Fault::None;
    size_t messagesConverted = 0; // messages whose model byte and check byte were rewritten
    size_t messageIndex = 0;      // the message at fault, from 0
    uint8_t model = 0;            // AxeFx2Dump, OtherModel: that message's model byte
};

// Rewrites, in place, every message of the XL or the XL+ that is not of targetModel: byte 4
// becomes targetModel and the check byte (the byte before F7) is made anew; messages of
// targetModel already stay as they are. The dump must be messages back to back, each the maker's
// (F0 00 01 74) with a right check byte; nothing changes unless the fault is None.
t_model_conversion ConvertDumpModel(std::span<uint8_t> dump, uint8_t targetModel);

} // namespace sysex
