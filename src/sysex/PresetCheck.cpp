/*
 * Checks a preset's bytes message by message and applies the bank's rule on data-block counts.
 * CheckWholePreset returns at the first fault from the front. CheckBankPreset adds the block count
 * from DataBlockCount, compared through BankDataBlockCount.
 */
#include "PresetCheck.h"

#include "SysexMessages.h"

#include <algorithm>

namespace sysex {

PresetFault CheckWholePreset(std::span<const uint8_t> bytes, uint8_t modelByte) {
    // Size is judged first, so an oversized range is TooLarge whatever else is wrong with it.
    if (bytes.size() > kLongestPresetSize)
        return PresetFault::TooLarge;
    if (bytes.size() < kShortestDumpMessage || bytes[0] != kMessageStart ||
        bytes[kFunctionByteOffset] != kFunctionHeader)
        return PresetFault::NoHeaderFirst;
    uint8_t lastFunction = 0;
    for (size_t start = 0; start < bytes.size();) {
        const t_next_message next = NextMessage(bytes, start);
        // Messages shorter than kShortestDumpMessage are refused before their model and function
        // bytes are read.
        if (next.error != MessageSplitError::None || next.message.size() < kShortestDumpMessage)
            return PresetFault::BrokenMessage;
        if (start == 0 && next.message.size() != kHeaderMessageSize)
            return PresetFault::NoHeaderFirst;
        if (next.message[kModelByteOffset] != modelByte)
            return PresetFault::OtherModel;
        if (!HasRightCheckByte(next.message))
            return PresetFault::WrongCheckByte;
        lastFunction = next.message[kFunctionByteOffset];
        start = next.end;
    }
    // Only the last message's function decides NoFooterLast.
    return lastFunction == kFunctionFooter ? PresetFault::None : PresetFault::NoFooterLast;
}

std::optional<int> KnownDataBlockCount(uint8_t modelByte) {
    if (modelByte == kModelAxeFx2)
        return static_cast<int>(kAxeFx2DataBlocks);
    return std::nullopt;
}

std::optional<int> BankDataBlockCount(uint8_t modelByte, std::optional<int> blocksOfFirst) {
    if (const std::optional<int> known = KnownDataBlockCount(modelByte))
        return known;
    return blocksOfFirst;
}

bool HasBankDataBlockCount(int blocks, uint8_t modelByte, std::optional<int> blocksOfFirst) {
    // With no count to meet, value_or lets any count from 1 pass. In an XL bank whose first preset
    // has 64 blocks, 64 is set for the rest, so one with 63 fails. Axe-Fx II presets must have 32
    // whatever the first had.
    return blocks >= 1 && blocks == BankDataBlockCount(modelByte, blocksOfFirst).value_or(blocks);
}

int DataBlockCount(std::span<const uint8_t> wholePreset) {
    // Inside a whole preset F7 ends a message and stands nowhere else.
    const auto messages = std::count(wholePreset.begin(), wholePreset.end(), kMessageEnd);
    // Example: a preset of 34 messages has 34 F7s, so 32 data blocks.
    return static_cast<int>(messages) - 2;
}

PresetFault CheckBankPreset(std::span<const uint8_t> bytes, uint8_t modelByte,
                            std::optional<int> blocksOfFirst) {
    const PresetFault fault = CheckWholePreset(bytes, modelByte);
    if (fault != PresetFault::None)
        return fault;
    if (!HasBankDataBlockCount(DataBlockCount(bytes), modelByte, blocksOfFirst))
        return PresetFault::OtherBlockCount;
    return PresetFault::None;
}

} // namespace sysex
