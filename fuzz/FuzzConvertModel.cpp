// ConvertDumpModel on any bytes, for the XL or the XL+ as the first byte says: the bytes change
// only when it succeeds, and then only in the model and check bytes; every message then carries
// the model asked for and a right check byte, and converting back gives the bytes again when
// they were all of the other model.
#include "FuzzCheck.h"
#include "sysex/DumpFormat.h"
#include "sysex/ModelConversion.h"
#include "sysex/SysexMessages.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t target = (data[0] & 1) != 0 ? sysex::kModelXlPlus : sysex::kModelXl;
    const uint8_t other = target == sysex::kModelXl ? sysex::kModelXlPlus : sysex::kModelXl;
    const std::vector<uint8_t> before(data + 1, data + size);
    std::vector<uint8_t> bytes = before;
    const sysex::t_model_conversion result = sysex::ConvertDumpModel(bytes, target);
    FUZZ_CHECK(bytes.size() == before.size());
    if (result.fault != sysex::t_model_conversion::Fault::None) {
        FUZZ_CHECK(bytes == before);
        FUZZ_CHECK(result.messagesConverted == 0);
        return 0;
    }
    const sysex::t_message_split split = sysex::SplitMessages(bytes);
    FUZZ_CHECK(split.error == sysex::MessageSplitError::None);
    FUZZ_CHECK(result.messagesConverted <= split.messages.size());
    for (const std::span<const uint8_t> message : split.messages) {
        FUZZ_CHECK(message[sysex::kModelByteOffset] == target);
        FUZZ_CHECK(sysex::HasRightCheckByte(message));
        const size_t at = static_cast<size_t>(message.data() - bytes.data());
        for (size_t i = 0; i < message.size(); ++i)
            if (i != sysex::kModelByteOffset && i + 2 != message.size())
                FUZZ_CHECK(message[i] == before[at + i]);
    }
    if (result.messagesConverted == split.messages.size()) {
        std::vector<uint8_t> back = bytes;
        const sysex::t_model_conversion again = sysex::ConvertDumpModel(back, other);
        FUZZ_CHECK(again.fault == sysex::t_model_conversion::Fault::None);
        FUZZ_CHECK(back == before);
    }
    return 0;
}
