/*
 * Builds the requests sent to the unit and sorts what it sends back, all framed F0 00 01 74
 * <model> <function> ... F7. Request is the one builder: each request function picks only the
 * function byte and payload, so the check byte and F7 are added in one place. ClassifyIncoming
 * checks the frame once and sorts by function byte, ParseFirmwareVersion reads the function 08
 * layout itself, and the rest converts between preset numbers and bank slots.
 */
#include "DeviceMessages.h"

#include "sysex/DumpFormat.h"
#include "sysex/DumpLayout.h"
#include "sysex/SysexMessages.h"

#include <algorithm>
#include <cstdio>

namespace device {

namespace {

using sysex::kMakerPrefix;
using sysex::kMessageEnd;
using sysex::kMessageStart;
// F0 00 01 74 <model> 64 <function> <error> <check> F7
constexpr size_t kReplySize = 10;

// The check byte covers every byte pushed so far, so it must be computed after the payload and
// before F7 is appended.
std::vector<uint8_t> Request(uint8_t model, uint8_t function, std::span<const uint8_t> payload) {
    std::vector<uint8_t> message(kMakerPrefix.begin(), kMakerPrefix.end());
    message.push_back(model);
    message.push_back(function);
    message.insert(message.end(), payload.begin(), payload.end());
    message.push_back(sysex::CheckByte(message));
    message.push_back(kMessageEnd);
    return message;
}

} // namespace

bool HasSlot(int presetNumber) {
    // Counts the slots of the largest bank count, whatever the model; negative numbers and the
    // edit buffer fall outside.
    return presetNumber >= 0 && presetNumber < sysex::kMostBanks * kPresetsPerBank;
}

std::string SlotLabelOf(int presetNumber) {
    // 259 splits into bank 259 / 128 = 2 and slot 259 % 128 = 3.
    return sysex::SlotLabel(presetNumber / kPresetsPerBank, presetNumber % kPresetsPerBank);
}

bool IsEditBuffer(int presetNumber) {
    return presetNumber >= kEditBufferNumber && presetNumber < kEditBufferNumber + kPresetsPerBank;
}

bool IsKnownModel(uint8_t model) {
    return BankCountOfModel(model) > 0;
}

std::vector<uint8_t> FirmwareVersionRequest(uint8_t model, bool withZeros) {
    const uint8_t zeros[] = {0x00, 0x00};
    return Request(model, kFunctionFirmwareVersion,
                   withZeros ? std::span<const uint8_t>(zeros) : std::span<const uint8_t>());
}

std::vector<uint8_t> EndEditSessionRequest(uint8_t model) {
    return Request(model, kFunctionEndEditSession, {});
}

std::optional<t_firmware_version> ParseFirmwareVersion(std::span<const uint8_t> message) {
    // F0 00 01 74 <model> 08 <major> <minor> ... F7
    constexpr size_t kMajorOffset = 6;
    constexpr size_t kMinorOffset = 7;
    // Needs at least 9 bytes, the eight up to the minor byte plus F7. The check byte is not
    // tested, and bytes after the minor one are ignored.
    if (message.size() < kMinorOffset + 2 || message.back() != kMessageEnd ||
        !std::equal(kMakerPrefix.begin(), kMakerPrefix.end(), message.begin()) ||
        message[sysex::kFunctionByteOffset] != kFunctionFirmwareVersion)
        return std::nullopt;
    const uint8_t major = message[kMajorOffset];
    const uint8_t minor = message[kMinorOffset];
    // A byte with the high bit set is a status byte, never MIDI data, so it cannot be a version
    // number.
    if (major >= 0x80 || minor >= 0x80)
        return std::nullopt;
    return t_firmware_version{major, minor};
}

std::vector<uint8_t> BankDumpRequest(uint8_t model, uint8_t bank) {
    const uint8_t payload[] = {bank};
    return Request(model, kFunctionBankRequest, payload);
}

std::vector<uint8_t> SystemDataRequest(uint8_t model) {
    // The XL models ask with their own function and no payload; every other model asks with a bank
    // request for kSystemDataBank.
    if (model == sysex::kModelXl || model == sysex::kModelXlPlus)
        return Request(model, kFunctionSystemRequestXl, {});
    const uint8_t payload[] = {kSystemDataBank};
    return Request(model, kFunctionBankRequest, payload);
}

t_incoming ClassifyIncoming(std::span<const uint8_t> message) {
    t_incoming incoming;
    const bool unitFormat = message.size() >= 7 && message.front() == kMessageStart &&
                            message.back() == kMessageEnd &&
                            std::equal(kMakerPrefix.begin(), kMakerPrefix.end(), message.begin());
    if (!unitFormat)
        return incoming;
    incoming.model = message[sysex::kModelByteOffset];
    incoming.function = message[sysex::kFunctionByteOffset];
    // Only a seven-byte heartbeat is taken as unchecked, since it has no check byte to test.
    if (incoming.function == kFunctionHeartbeat && message.size() == 7) {
        incoming.kind = IncomingKind::Heartbeat;
        incoming.checkRight = true;
        return incoming;
    }
    // The result is only recorded; the kind is chosen either way.
    incoming.checkRight = HasRightCheckByte(message);
    switch (incoming.function) {
    case kFunctionReply:
        // A reply is exactly F0 00 01 74 <model> 64 <function> <error> <check> F7; any other
        // length is Other, and its errorCode stays 0.
        if (message.size() != kReplySize) {
            incoming.kind = IncomingKind::Other;
            break;
        }
        incoming.kind = IncomingKind::Reply;
        incoming.answeredFunction = message[6];
        incoming.errorCode = message[7];
        break;
    case kFunctionHeartbeat:
        // A heartbeat with a check byte or more: still the heartbeat, never an answer.
        incoming.kind = IncomingKind::Heartbeat;
        break;
    case kFunctionTuner:
        incoming.kind = IncomingKind::Tuner;
        break;
    case kFunctionPresetNotice:
        incoming.kind = IncomingKind::PresetNotice;
        break;
    case kFunctionNameNotice:
        incoming.kind = IncomingKind::NameNotice;
        break;
    case sysex::kFunctionHeader:
    case sysex::kFunctionDataBlock:
    case sysex::kFunctionFooter:
        incoming.kind = IncomingKind::Dump;
        break;
    default:
        incoming.kind = IncomingKind::Other;
        break;
    }
    return incoming;
}

std::string HexByte(uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

int PresetNumber(uint8_t idHigh, uint8_t idLow) {
    // 7F 00 gives 127 * 128 + 0 = 16256, the edit buffer.
    return idHigh * kPresetsPerBank + idLow;
}

} // namespace device
