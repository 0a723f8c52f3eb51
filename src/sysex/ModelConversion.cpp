/*
 * Converts a dump between the XL and the XL+ in two passes over the messages SplitMessages finds.
 * The first pass checks each message and notes the indices to rewrite, returning at the first
 * fault. The second pass rewrites only those messages. Faults are built by Fault, which leaves
 * messagesConverted at zero.
 */
#include "ModelConversion.h"

#include "DumpFormat.h"
#include "SysexMessages.h"

#include <algorithm>
#include <vector>

namespace sysex {

namespace {

// The size test runs first, so a message shorter than kShortestDumpMessage is refused before its
// bytes are compared with the prefix.
bool IsTheMakers(std::span<const uint8_t> message) {
    return message.size() >= kShortestDumpMessage &&
           std::equal(kMakerPrefix.begin(), kMakerPrefix.end(), message.begin());
}

t_model_conversion Fault(t_model_conversion::Fault fault, size_t messageIndex, uint8_t model = 0) {
    t_model_conversion result;
    result.fault = fault;
    result.messageIndex = messageIndex;
    result.model = model;
    return result;
}

} // namespace

t_model_conversion ConvertDumpModel(std::span<uint8_t> dump, uint8_t targetModel) {
    using F = t_model_conversion::Fault;
    if (targetModel != kModelXl && targetModel != kModelXlPlus)
        return Fault(F::TargetNotConvertible, 0);
    const t_message_split split = SplitMessages(dump);
    // The count of messages split before the fault is the index of the one at fault.
    if (split.error != MessageSplitError::None)
        return Fault(F::NotMessages, split.messages.size());

    // Every message looked at before any is rewritten, so that a refused dump stays whole.
    std::vector<size_t> toConvert;
    for (size_t index = 0; index < split.messages.size(); ++index) {
        const std::span<const uint8_t> message = split.messages[index];
        if (!IsTheMakers(message))
            return Fault(F::NotTheMakers, index);
        if (!HasRightCheckByte(message))
            return Fault(F::WrongCheckByte, index);
        const uint8_t model = message[kModelByteOffset];
        if (model == kModelAxeFx2)
            return Fault(F::AxeFx2Dump, index, model);
        if (model == targetModel)
            continue;
        if (!AreConvertibleModels(model, targetModel))
            return Fault(F::OtherModel, index, model);
        toConvert.push_back(index);
    }

    for (const size_t index : toConvert) {
        const std::span<const uint8_t> seen = split.messages[index];
        // The split's spans are read-only, so the same bytes are taken again, at the same offset,
        // from the writable dump.
        const std::span<uint8_t> message =
            dump.subspan(static_cast<size_t>(seen.data() - dump.data()), seen.size());
        message[kModelByteOffset] = targetModel;
        // The check byte covers every byte before it, the new model byte included.
        message[message.size() - 2] = CheckByte(message.first(message.size() - 2));
    }
    t_model_conversion result;
    result.messagesConverted = toConvert.size();
    return result;
}

} // namespace sysex
