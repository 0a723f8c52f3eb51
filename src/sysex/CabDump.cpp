/*
 * Reads and writes the header, data and footer messages of a user cab dump. CabPlaceOf maps the
 * header's slot bytes to a t_cab_place, and CabSlotBytes maps a place back to bytes. PlaceCab uses
 * CabSlotBytes to rewrite the header's slot bytes and its check byte. CheckCab splits the bytes
 * into messages and checks each one against the kind due at its index, folding every data word
 * into an XOR that the footer must match. The name and the XOR both read words packed as five
 * septets by WordAt.
 */
#include "CabDump.h"

#include "DumpFormat.h"
#include "SysexMessages.h"

#include <algorithm>

namespace sysex {

namespace {

// The slot byte (the bank byte on the XL and XL+) follows the function byte at offset 6. Data
// words begin at 8, after the two word-count bytes.
constexpr size_t kSlotOffset = 6;
constexpr size_t kWordsOffset = 8;
constexpr size_t kWordSize = 5;
constexpr size_t kWordsPerMessage = 32;
constexpr size_t kNameWords = 8;
constexpr uint8_t kWordCount = 0x20;
// Axe-Fx II: slots 64-67 are the scratchpads.
constexpr uint8_t kFirstScratchpadSlot = 0x64;
// XL, XL+: bank 08 holds the scratchpads, banks 00-07 the user cabs, 128 a bank.
constexpr uint8_t kScratchpadBank = 0x08;
constexpr int kCabsPerBank = 128;

// Bytes `at` through `at + 4` must exist. Each septet adds seven bits, lowest first: 01 02 00 00
// 00 gives 1 + (2 << 7) = 0x101. The fifth septet lands at bit 28, so its top three bits fall
// outside the 32-bit result.
uint32_t WordAt(std::span<const uint8_t> message, size_t at) {
    uint32_t value = 0;
    for (size_t septet = 0; septet < kWordSize; ++septet)
        value |= static_cast<uint32_t>(message[at + septet] & 0x7F) << (7 * septet);
    return value;
}

bool IsCabHeader(std::span<const uint8_t> message) {
    // The size test comes before the function byte is read, so a short message is refused instead
    // of being read past its end.
    if (message.size() <= kFunctionByteOffset || message[kFunctionByteOffset] != kFunctionCabHeader)
        return false;
    // The length must match the model's own header size, so an 11-byte header with an XL model
    // byte is not a cab header.
    return message.size() == CabHeaderSizeOf(message[kModelByteOffset]);
}

bool IsFooter(std::span<const uint8_t> message) {
    return message.size() == kCabFooterSize && message[kFunctionByteOffset] == kFunctionCabFooter;
}

} // namespace

bool IsCabDataMessage(std::span<const uint8_t> message) {
    // Bytes 6 and 7 must be the word count 20 00, so a 170-byte 7B message with any other count is
    // refused.
    return message.size() == kCabDataSize && message[kFunctionByteOffset] == kFunctionCabData &&
           message[6] == kWordCount && message[7] == 0;
}

int UserCabCount(uint8_t model) {
    if (model == kModelAxeFx2)
        return 100;
    if (model == kModelXl || model == kModelXlPlus)
        return 8 * kCabsPerBank;
    return 0;
}

bool HasTwoByteCabSlot(uint8_t model) {
    return model == kModelXl || model == kModelXlPlus;
}

size_t CabHeaderSizeOf(uint8_t model) {
    return HasTwoByteCabSlot(model) ? kCabHeaderSizeXl : kCabHeaderSize;
}

t_cab_place CabPlaceOf(std::span<const uint8_t> header) {
    using Kind = t_cab_place::Kind;
    if (!IsCabHeader(header))
        return {};
    const uint8_t model = header[kModelByteOffset];
    const uint8_t first = header[kSlotOffset];
    // The current-slot byte is recognised before the model is checked, so it is accepted in any
    // header of the right shape.
    if (first == kCabCurrentSlot)
        return {Kind::CurrentSlot, 0};
    if (!IsHandledModel(model))
        return {};
    if (!HasTwoByteCabSlot(model)) {
        // On the Axe-Fx II the byte is the cab number less one, and 0x65 is scratchpad 2.
        if (first < UserCabCount(model))
            return {Kind::UserCab, first + 1};
        if (first >= kFirstScratchpadSlot && first < kFirstScratchpadSlot + kCabScratchpads)
            return {Kind::Scratchpad, first - kFirstScratchpadSlot + 1};
        return {};
    }
    const uint8_t slot = header[kSlotOffset + 1];
    if (first < kScratchpadBank)
        return {Kind::UserCab, first * kCabsPerBank + slot + 1};
    if (first == kScratchpadBank && slot < kCabScratchpads)
        return {Kind::Scratchpad, slot + 1};
    return {};
}

std::optional<std::vector<uint8_t>> CabSlotBytes(uint8_t model, const t_cab_place& place) {
    using Kind = t_cab_place::Kind;
    if (!IsHandledModel(model))
        return std::nullopt;
    const bool two = HasTwoByteCabSlot(model);
    switch (place.kind) {
    case Kind::UserCab:
        if (place.number < 1 || place.number > UserCabCount(model))
            return std::nullopt;
        if (!two)
            return std::vector<uint8_t>{static_cast<uint8_t>(place.number - 1)};
        // This undoes CabPlaceOf: user cab 262 gives bank 261 / 128 = 2 and slot 261 % 128 = 5.
        return std::vector<uint8_t>{static_cast<uint8_t>((place.number - 1) / kCabsPerBank),
                                    static_cast<uint8_t>((place.number - 1) % kCabsPerBank)};
    case Kind::Scratchpad:
        if (place.number < 1 || place.number > kCabScratchpads)
            return std::nullopt;
        if (!two)
            return std::vector<uint8_t>{
                static_cast<uint8_t>(kFirstScratchpadSlot + place.number - 1)};
        return std::vector<uint8_t>{kScratchpadBank, static_cast<uint8_t>(place.number - 1)};
    case Kind::CurrentSlot:
        if (!two)
            return std::vector<uint8_t>{kCabCurrentSlot};
        // On the XL and XL+ the current slot fills both place bytes, the second one 0, so the
        // header keeps its 12 bytes.
        return std::vector<uint8_t>{kCabCurrentSlot, 0x00};
    case Kind::Unknown:
        break;
    }
    return std::nullopt;
}

std::string CabNameOf(std::span<const uint8_t> firstDataMessage) {
    std::string name;
    // find_last_not_of gives npos for a name that is empty or all spaces, and npos + 1 wraps to 0,
    // so the whole name is erased.
    const auto trimmed = [&name] { return name.erase(name.find_last_not_of(' ') + 1); };
    // The eight name words need 8 + 8 * 5 = 48 bytes; a shorter message gives an empty name.
    if (firstDataMessage.size() < kWordsOffset + kNameWords * kWordSize)
        return name;
    for (size_t word = 0; word < kNameWords; ++word) {
        const uint32_t value = WordAt(firstDataMessage, kWordsOffset + word * kWordSize);
        for (size_t shift = 0; shift < 32; shift += 8) {
            // Each word holds four characters, lowest byte first. A NUL ends the name, and bytes
            // outside printable ASCII are dropped, not replaced.
            const auto character = static_cast<uint8_t>(value >> shift);
            if (character == 0)
                return trimmed();
            if (character >= 0x20 && character <= 0x7E)
                name.push_back(static_cast<char>(character));
        }
    }
    return trimmed();
}

t_cab_check CheckCab(std::span<const uint8_t> bytes) {
    t_cab_check check;
    const t_message_split split = SplitMessages(bytes);
    if (split.error != MessageSplitError::None || split.messages.empty()) {
        check.fault = CabFault::NotMessages;
        // messageIndex is the number of messages split before the fault.
        check.messageIndex = split.messages.size();
        return check;
    }
    if (!IsCabHeader(split.messages.front())) {
        check.fault = CabFault::NoCabHeader;
        return check;
    }
    check.model = split.messages.front()[kModelByteOffset];
    uint32_t words = 0;
    for (size_t index = 0; index < split.messages.size(); ++index) {
        const std::span<const uint8_t> message = split.messages[index];
        check.messageIndex = index;
        const bool due = index == 0                      ? IsCabHeader(message)
                         : index <= kCabDataMessages     ? IsCabDataMessage(message)
                         : index == kCabDataMessages + 1 ? IsFooter(message)
                                                         : false;
        // This test comes before `due` is used, so a 67th message is reported as a wrong count,
        // not as a wrong message.
        if (index >= kCabMessages) {
            check.fault = CabFault::WrongCount;
            return check;
        }
        if (!due) {
            check.fault = CabFault::WrongMessage;
            return check;
        }
        if (message[kModelByteOffset] != check.model) {
            check.fault = CabFault::OtherModel;
            return check;
        }
        if (!HasRightCheckByte(message)) {
            check.fault = CabFault::WrongCheckByte;
            return check;
        }
        if (IsCabDataMessage(message)) {
            for (size_t word = 0; word < kWordsPerMessage; ++word)
                words ^= WordAt(message, kWordsOffset + word * kWordSize);
        } else if (IsFooter(message) && WordAt(message, kDumpHeaderSize) != words) {
            check.fault = CabFault::WrongFooter;
            return check;
        }
    }
    // Fewer than 66 messages, each right as far as they go, end here, with messageIndex set to the
    // count.
    if (split.messages.size() != kCabMessages) {
        check.fault = CabFault::WrongCount;
        check.messageIndex = split.messages.size();
        return check;
    }
    // A whole cab reports index 0 along with fault None.
    check.messageIndex = 0;
    return check;
}

std::optional<std::vector<uint8_t>> PlaceCab(std::span<const uint8_t> cab,
                                             const t_cab_place& place) {
    if (cab.empty())
        return std::nullopt;
    const t_next_message header = NextMessage(cab, 0);
    if (header.error != MessageSplitError::None || !IsCabHeader(header.message))
        return std::nullopt;
    const uint8_t model = header.message[kModelByteOffset];
    // The model comes from the header, and IsCabHeader has matched the header's size to that
    // model, so the slot bytes are exactly as many as the header holds.
    const std::optional<std::vector<uint8_t>> slot = CabSlotBytes(model, place);
    if (!slot)
        return std::nullopt;
    std::vector<uint8_t> placed(cab.begin(), cab.end());
    std::copy(slot->begin(), slot->end(), placed.begin() + kSlotOffset);
    // The check byte sits just before the closing F7 and is recomputed over every header byte
    // before it. The data messages and the footer keep their bytes and check bytes.
    const size_t check = header.message.size() - 2;
    placed[check] = CheckByte(std::span<const uint8_t>(placed).first(check));
    return placed;
}

bool SameCabApartFromPlace(std::span<const uint8_t> one, std::span<const uint8_t> other) {
    if (one.empty() || other.empty())
        return one.size() == other.size();
    const t_next_message first = NextMessage(one, 0);
    const t_next_message second = NextMessage(other, 0);
    if (first.error != MessageSplitError::None || second.error != MessageSplitError::None ||
        !IsCabHeader(first.message) || !IsCabHeader(second.message) || one.size() != other.size() ||
        first.message.size() != second.message.size())
        return std::equal(one.begin(), one.end(), other.begin(), other.end());
    // The header's slot bytes and its check byte say where the cab goes; the rest is the cab.
    const size_t headerSize = first.message.size();
    // Compares bytes 0-5, up to and including the function byte, then the two bytes before the
    // check byte (00 10), then the F7 and everything after it. This skips the slot bytes and the
    // check byte: bytes 6 and 9 of an 11-byte header, and bytes 6, 7 and 10 of a 12-byte one.
    return std::equal(one.begin(), one.begin() + kSlotOffset, other.begin()) &&
           std::equal(one.begin() + static_cast<std::ptrdiff_t>(headerSize - 4),
                      one.begin() + static_cast<std::ptrdiff_t>(headerSize - 2),
                      other.begin() + static_cast<std::ptrdiff_t>(headerSize - 4)) &&
           std::equal(one.begin() + static_cast<std::ptrdiff_t>(headerSize - 1), one.end(),
                      other.begin() + static_cast<std::ptrdiff_t>(headerSize - 1));
}

} // namespace sysex
