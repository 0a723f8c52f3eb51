/*
 * Renames a whole single preset in place. FindMessages locates its data blocks and footer, and the
 * footer is checked against the XOR of every value. Only then is the name written into the first
 * block and that block's check byte made anew. The footer is then updated by the name's change
 * alone, with its own check byte made last. Every refusal returns before a byte is written.
 */
#include "PresetRename.h"

#include "DumpFormat.h"
#include "PresetCheck.h"
#include "SysexMessages.h"

#include <optional>
#include <vector>

namespace sysex {

namespace {

constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kSeptet = 0x7F;

// Where the messages of a preset stand, by their first byte.
struct t_preset_messages {
    // Offsets of each data block's F0 within the preset.
    std::vector<size_t> blocks; // data blocks, in order
    size_t footer = 0;
};

bool IsValueBlock(std::span<const uint8_t> message) {
    return message.size() == kDataBlockSize && message[kFunctionByteOffset] == kFunctionDataBlock &&
           message[kValueCountOffset] == kValueCountLow &&
           message[kValueCountOffset + 1] == kValueCountHigh;
}

// The messages of a whole single preset whose data blocks all hold 64 values; none for anything
// else.
std::optional<t_preset_messages> FindMessages(std::span<const uint8_t> preset) {
    if (ClassifyDumpContent(preset) != kPresetKindSingle ||
        !IsWholePreset(preset, preset[kModelByteOffset]))
        return std::nullopt;
    t_preset_messages found;
    // The walk starts after the header message, whose size IsWholePreset has already checked.
    size_t start = kHeaderMessageSize;
    while (start < preset.size()) {
        const t_next_message next = NextMessage(preset, start);
        // The message that reaches the range's end is the footer; it must be exactly kFooterSize.
        if (next.end == preset.size()) {
            if (next.message.size() != kFooterSize)
                return std::nullopt;
            found.footer = start;
        } else if (IsValueBlock(next.message)) {
            found.blocks.push_back(start);
        } else {
            // Any message between header and footer that is no 64-value block refuses the preset.
            return std::nullopt;
        }
        start = next.end;
    }
    // The name lives in the first block, so a preset without one is refused.
    if (found.blocks.empty())
        return std::nullopt;
    return found;
}

size_t ValueOffset(size_t block, size_t value) {
    return block + BlockValueOffset(value);
}

uint32_t ValueAt(std::span<const uint8_t> bytes, size_t offset) {
    // Three septets, low first: bytes 41 01 00 give 0x41 + (1 << 7) = 0xC1.
    return static_cast<uint32_t>(bytes[offset] | bytes[offset + 1] << 7 | bytes[offset + 2] << 14);
}

void SetValue(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
    bytes[offset] = static_cast<uint8_t>(value & kSeptet);
    bytes[offset + 1] = static_cast<uint8_t>((value >> 7) & kSeptet);
    bytes[offset + 2] = static_cast<uint8_t>((value >> 14) & kSeptet);
}

uint8_t CharacterAt(std::span<const uint8_t> bytes, size_t block, size_t value) {
    return bytes[ValueOffset(block, value)] & kSeptet;
}

// The value the old name ends at, when the new one may end there too: the first NUL of the
// field, with nothing but spaces and NULs after it. Otherwise the whole field is the name's.
size_t NameRoomEnd(std::span<const uint8_t> preset, size_t block) {
    // end stops at the first NUL, or at kNameEndValue when the old name fills the field, leaving
    // no tail to test.
    size_t end = kNameFirstValue;
    while (end < kNameEndValue && CharacterAt(preset, block, end) != 0)
        ++end;
    for (size_t value = end; value < kNameEndValue; ++value) {
        const uint8_t character = CharacterAt(preset, block, value);
        if (character != 0 && character != kSpace)
            return kNameEndValue;
    }
    return end;
}

void WriteName(std::span<uint8_t> preset, size_t block, std::string_view name) {
    const size_t roomEnd = NameRoomEnd(preset, block);
    // Example: the old name "Clean" has its NUL five values in, with spaces after. "Lead" fits, so
    // the first five values become L, e, a, d and a space, and the NUL stays. "Crunchy" does not
    // fit and is padded out to kNameEndValue.
    const size_t padEnd = kNameFirstValue + name.size() <= roomEnd ? roomEnd : kNameEndValue;
    for (size_t value = kNameFirstValue; value < padEnd; ++value) {
        const size_t index = value - kNameFirstValue;
        const auto character = index < name.size() ? static_cast<uint8_t>(name[index]) : kSpace;
        SetValue(preset, ValueOffset(block, value), character);
    }
    // The closing value is written even when the room ended earlier, which is why NameValuesXor
    // includes it.
    SetValue(preset, ValueOffset(block, kNameEndValue), 0);
}

void WriteCheckByte(std::span<uint8_t> message) {
    message[message.size() - 2] = CheckByte(message.first(message.size() - 2));
}

uint32_t ValuesXor(std::span<const uint8_t> preset, size_t block, size_t first, size_t end) {
    uint32_t sum = 0;
    for (size_t value = first; value < end; ++value)
        sum ^= ValueAt(preset, ValueOffset(block, value));
    return sum;
}

uint32_t PresetValuesXor(std::span<const uint8_t> preset, const t_preset_messages& messages) {
    uint32_t sum = 0;
    for (const size_t block : messages.blocks)
        sum ^= ValuesXor(preset, block, 0, kBlockValues);
    return sum;
}

uint32_t FooterValue(std::span<const uint8_t> preset, const t_preset_messages& messages) {
    return ValueAt(preset, messages.footer + kFooterValueOffset);
}

// The values a rename writes: the name's characters and its closing NUL.
uint32_t NameValuesXor(std::span<const uint8_t> preset, size_t block) {
    return ValuesXor(preset, block, kNameFirstValue, kNameEndValue + 1);
}

} // namespace

t_name_fault CheckPresetName(std::string_view name) {
    for (size_t index = 0; index < name.size(); ++index) {
        const auto character = static_cast<uint8_t>(name[index]);
        // Printability is checked before length, so a long text with a bad byte reports
        // NotPrintable at that byte's index.
        if (character < kFirstNameCharacter || character > kLastNameCharacter)
            return {t_name_fault::Kind::NotPrintable, index};
    }
    if (name.size() > kLongestPresetName)
        return {t_name_fault::Kind::TooLong, 0};
    return {};
}

RenameResult RenamePreset(std::span<uint8_t> preset, std::string_view name) {
    if (CheckPresetName(name).kind != t_name_fault::Kind::None)
        return RenameResult::BadName;
    const std::optional<t_preset_messages> messages = FindMessages(preset);
    if (!messages)
        return RenameResult::NotOnePreset;
    const uint32_t footer = FooterValue(preset, *messages);
    if (footer != PresetValuesXor(preset, *messages))
        return RenameResult::FooterMismatch;
    const size_t nameBlock = messages->blocks.front();
    // Taken before writing. XOR undoes itself, so a footer F with old name share X and new share Y
    // becomes F ^ X ^ Y without summing every block again.
    const uint32_t oldName = NameValuesXor(preset, nameBlock);
    WriteName(preset, nameBlock, name);
    WriteCheckByte(preset.subspan(nameBlock, kDataBlockSize));
    SetValue(preset, messages->footer + kFooterValueOffset,
             footer ^ oldName ^ NameValuesXor(preset, nameBlock));
    // Made last, so the footer's check byte covers its new value.
    WriteCheckByte(preset.subspan(messages->footer, kFooterSize));
    return RenameResult::Renamed;
}

} // namespace sysex
