/*
 * Tells what a dump is when it is no preset or bank the program handles. RecogniseOtherDump first
 * tries a first-generation bank. Once LeadingDumpHeader accepts the start, it tries a cab, then
 * the Axe-Fx II's whole system data, then another product's preset, and returns the first that
 * fits. OtherProductOf and OtherProductName map a model byte to a product and a product to its
 * name.
 */
#include "OtherDumps.h"

#include "DumpFormat.h"
#include "SysexMessages.h"
#include "SystemDump.h"

#include <algorithm>
#include <array>
#include <optional>

namespace sysex {

namespace {

// The first generation's maker id, and the function its bank dump carries.
constexpr std::array<uint8_t, 4> kFirstGenerationStart = {0xF0, 0x00, 0x00, 0x7D};
constexpr uint8_t kFunctionFirstGenerationDump = 0x04;

// Both the exact size and the function must match: a message of the right function but another
// size is not taken.
bool IsMessageOf(std::span<const uint8_t> message, uint8_t function, size_t size) {
    return message.size() == size && message[kFunctionByteOffset] == function;
}

// A cab header (7A, 11 bytes, 12 on the XL and XL+) followed by a whole cab data message (7B,
// 170 bytes, 32 words): messages of function 7A alone may be other things too.
std::optional<t_other_dump> RecogniseCab(std::span<const uint8_t> bytes) {
    const t_next_message header = NextMessage(bytes, 0);
    // The header must be whole, long enough to hold a model byte, exactly a cab header's size for
    // that model, and followed by more bytes for the data message.
    if (header.error != MessageSplitError::None || header.message.size() <= kModelByteOffset ||
        !IsMessageOf(header.message, kFunctionCabHeader,
                     CabHeaderSizeOf(header.message[kModelByteOffset])) ||
        header.end >= bytes.size())
        return std::nullopt;
    const t_next_message data = NextMessage(bytes, header.end);
    if (data.error != MessageSplitError::None || !IsCabDataMessage(data.message))
        return std::nullopt;
    // The name comes from the data message; the slot, the model and the place come from the
    // header.
    return t_other_dump{t_other_dump::Kind::Cab, CabNameOf(data.message),
                        header.message[6],       header.message[kModelByteOffset],
                        OtherProduct::None,      CabPlaceOf(header.message)};
}

bool IsFirstGenerationBank(std::span<const uint8_t> bytes) {
    // Only the start is compared: the first generation's maker id, then the function of its bank
    // dump.
    return bytes.size() > kFunctionByteOffset &&
           std::equal(kFirstGenerationStart.begin(), kFirstGenerationStart.end(), bytes.begin()) &&
           bytes[kFunctionByteOffset] == kFunctionFirstGenerationDump;
}

} // namespace

OtherProduct OtherProductOf(uint8_t modelByte) {
    switch (modelByte) {
    case 0x00:
    case 0x01:
        return OtherProduct::FirstGeneration;
    case 0x05:
    case 0x0A:
        return OtherProduct::Fx8;
    case 0x08:
        return OtherProduct::Ax8;
    case 0x10:
        return OtherProduct::AxeFx3;
    default:
        return OtherProduct::None;
    }
}

std::string_view OtherProductName(OtherProduct product) {
    switch (product) {
    case OtherProduct::Fx8:
        return "FX8"; // untranslated: the product's name
    case OtherProduct::Ax8:
        return "AX8";
    case OtherProduct::AxeFx3:
        return "Axe-Fx III"; // untranslated: the product's name
    case OtherProduct::FirstGeneration:
    case OtherProduct::None:
        break;
    }
    return {};
}

t_other_dump RecogniseOtherDump(std::span<const uint8_t> bytes) {
    // Tested on the raw bytes, before LeadingDumpHeader is asked about them.
    if (IsFirstGenerationBank(bytes))
        return {t_other_dump::Kind::FirstGenerationBank, {}, 0, bytes[kModelByteOffset],
                OtherProduct::FirstGeneration,           {}};
    const std::optional<DumpHeader> header = LeadingDumpHeader(bytes);
    if (!header)
        return {};
    if (std::optional<t_other_dump> cab = RecogniseCab(bytes))
        return *cab;
    if (IsSystemDump(bytes))
        return {t_other_dump::Kind::SystemData, {}, 0, kModelAxeFx2, OtherProduct::None, {}};
    const uint8_t model = (*header)[kModelByteOffset];
    const OtherProduct product = OtherProductOf(model);
    // A header of a model with no product here, a handled model among them, falls through to None.
    if ((*header)[kFunctionByteOffset] == kFunctionHeader && product != OtherProduct::None)
        return {t_other_dump::Kind::OtherProductPreset, {}, 0, model, product, {}};
    return {};
}

} // namespace sysex
