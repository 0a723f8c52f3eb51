/*
 * Checks and describes dumps made of presets back to back. PresetEnd cuts the range one preset at
 * a time, and each piece goes through CheckBankPreset. CheckSystemDump also demands consecutive
 * numbers from the system bank's first slot. DescribeSystemDataShape reports the messages and
 * their functions, and, when the whole range is presets, how many there are and their shared
 * id_hi.
 */
#include "SystemDump.h"

#include "DumpFormat.h"
#include "PresetCheck.h"
#include "SysexMessages.h"

namespace sysex {

namespace {

// Where the preset that begins at `position` ends: after its footer's F7; at the next header
// when one comes first, or at the range's end or a broken message (the whole-preset check then
// names what is wrong).
size_t PresetEnd(std::span<const uint8_t> bytes, size_t position) {
    for (size_t at = position; at < bytes.size();) {
        const t_next_message next = NextMessage(bytes, at);
        // A broken or too-short message hands the rest of the range to the preset, so the
        // whole-preset check reports it.
        if (next.error != MessageSplitError::None || next.message.size() <= kFunctionByteOffset)
            return bytes.size();
        const uint8_t function = next.message[kFunctionByteOffset];
        // A header after the first ends a preset that had no footer; the check then finds
        // NoFooterLast.
        if (function == kFunctionHeader && at != position)
            return at;
        if (function == kFunctionFooter)
            return next.end;
        at = next.end;
    }
    return bytes.size();
}

int NumberOf(std::span<const uint8_t> preset) {
    // Slot number from the header: high times kBankSlots plus low.
    return preset[kPresetNumberHigh] * kBankSlots + preset[kPresetNumberLow];
}

// Whole presets of one model back to back, each as many data blocks as the first: how many, and
// the id_hi of their headers when all share one.
std::optional<size_t> WholePresets(std::span<const uint8_t> bytes,
                                   std::optional<uint8_t>& sharedHigh) {
    if (bytes.size() <= kModelByteOffset)
        return std::nullopt;
    const uint8_t model = bytes[kModelByteOffset];
    std::optional<int> blocksOfFirst;
    bool oneHigh = true;
    size_t presets = 0;
    for (size_t position = 0; position < bytes.size(); ++presets) {
        const size_t end = PresetEnd(bytes, position);
        const std::span<const uint8_t> preset = bytes.subspan(position, end - position);
        if (CheckBankPreset(preset, model, blocksOfFirst) != PresetFault::None)
            return std::nullopt;
        // Every later preset must match the first's count, so resetting it after each pass keeps
        // that same count.
        blocksOfFirst = DataBlockCount(preset);
        const uint8_t high = preset[kPresetNumberHigh];
        if (presets == 0)
            sharedHigh = high;
        // sharedHigh is set by the first preset; any differing id_hi clears oneHigh.
        oneHigh = oneHigh && sharedHigh == high;
        position = end;
    }
    if (!oneHigh)
        sharedHigh.reset();
    return presets;
}

} // namespace

bool BeginsAsSystemDump(std::span<const uint8_t> bytes) {
    // NextMessage reads bytes[position], so an empty range gets a default message, whose empty
    // span fails the size test.
    const t_next_message first = bytes.empty() ? t_next_message{} : NextMessage(bytes, 0);
    return first.error == MessageSplitError::None && first.message.size() == kHeaderMessageSize &&
           first.message[kModelByteOffset] == kModelAxeFx2 &&
           first.message[kFunctionByteOffset] == kFunctionHeader &&
           first.message[kPresetNumberHigh] == kSystemSlotsHigh;
}

t_system_dump_check CheckSystemDump(std::span<const uint8_t> bytes) {
    if (!BeginsAsSystemDump(bytes))
        return {SystemDumpFault::NotAxeFx2, 0, 0};
    size_t slot = 0;
    for (size_t position = 0; position < bytes.size(); ++slot) {
        // Tested before the next preset is read, so one preset beyond kSystemSlots yields
        // MoreThan128.
        if (slot == static_cast<size_t>(kSystemSlots))
            return {SystemDumpFault::MoreThan128, slot, 0};
        const size_t end = PresetEnd(bytes, position);
        const std::span<const uint8_t> preset = bytes.subspan(position, end - position);
        if (CheckBankPreset(preset, kModelAxeFx2, std::nullopt) != PresetFault::None)
            return {SystemDumpFault::NotWhole, slot, 0};
        const int number = NumberOf(preset);
        // Slot k must carry kSystemSlotsHigh * kBankSlots + k: consecutive numbers from the first
        // slot.
        if (number != kSystemSlotsHigh * kBankSlots + static_cast<int>(slot))
            return {SystemDumpFault::Misnumbered, slot, number};
        position = end;
    }
    if (slot < static_cast<size_t>(kSystemSlots))
        return {SystemDumpFault::Short, slot, 0};
    return {};
}

std::optional<t_system_data_shape> DescribeSystemDataShape(std::span<const uint8_t> bytes) {
    const t_message_split split = SplitMessages(bytes);
    if (split.error != MessageSplitError::None || split.messages.empty())
        return std::nullopt;
    t_system_data_shape shape;
    shape.messages = split.messages.size();
    for (const std::span<const uint8_t> message : split.messages) {
        // The length test keeps the closing F7 from being read as a function.
        if (message.size() > kFunctionByteOffset + 1)
            shape.functions.insert(message[kFunctionByteOffset]);
    }
    std::optional<uint8_t> high;
    // The preset facts are filled only when the whole range parses as presets; the shape is
    // returned either way.
    if (const std::optional<size_t> presets = WholePresets(bytes, high)) {
        shape.presetSlots = presets;
        shape.slotsHigh = high;
    }
    return shape;
}

} // namespace sysex
