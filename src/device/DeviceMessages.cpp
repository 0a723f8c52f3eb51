#include "DeviceMessages.h"

#include "UserText.h"
#include "sysex/DumpFormat.h"
#include "sysex/SysexMessages.h"

#include <algorithm>
#include <cstdio>

namespace device {

namespace {

using sysex::kMessageEnd;
using sysex::kMessageStart;
constexpr std::array<uint8_t, 4> kUnitPrefix{sysex::kMessageStart, 0x00, 0x01, 0x74};
// F0 00 01 74 <model> 64 <function> <error> <check> F7
constexpr size_t kReplySize = 10;

bool HasSlot(int presetNumber) {
    return presetNumber >= 0 && presetNumber < sysex::kMostBanks * kPresetsPerBank;
}

// "A003" for a slot of banks A to F, the bare number for any other preset number.
std::string SlotOrNumber(int presetNumber) {
    if (!HasSlot(presetNumber))
        return std::to_string(presetNumber);
    return sysex::SlotLabel(presetNumber / kPresetsPerBank, presetNumber % kPresetsPerBank);
}

std::vector<uint8_t> Request(uint8_t model, uint8_t function, std::span<const uint8_t> payload) {
    std::vector<uint8_t> message(kUnitPrefix.begin(), kUnitPrefix.end());
    message.push_back(model);
    message.push_back(function);
    message.insert(message.end(), payload.begin(), payload.end());
    message.push_back(sysex::CheckByte(message));
    message.push_back(kMessageEnd);
    return message;
}

} // namespace

bool IsEditBuffer(int presetNumber) {
    return presetNumber >= kEditBufferNumber && presetNumber < kEditBufferNumber + kPresetsPerBank;
}

bool IsKnownModel(uint8_t model) {
    return BankCountOfModel(model) > 0;
}

std::string ModelName(uint8_t model) {
    const std::string_view name = sysex::UnitName(model);
    if (!name.empty())
        return std::string(name);
    //: A unit model nobody knows; %1 is its model byte in hex, e.g. "model 0x12".
    return FillText(UserText("DeviceMessages", "model 0x%1"), {HexByte(model)});
}

std::vector<uint8_t> FirmwareVersionRequest(uint8_t model, bool withZeros) {
    const uint8_t zeros[] = {0x00, 0x00};
    return Request(model, kFunctionFirmwareVersion,
                   withZeros ? std::span<const uint8_t>(zeros) : std::span<const uint8_t>());
}

std::optional<t_firmware_version> ParseFirmwareVersion(std::span<const uint8_t> message) {
    // F0 00 01 74 <model> 08 <major> <minor> ... F7
    constexpr size_t kMajorOffset = 6;
    constexpr size_t kMinorOffset = 7;
    if (message.size() < kMinorOffset + 2 || message.back() != kMessageEnd ||
        !std::equal(kUnitPrefix.begin(), kUnitPrefix.end(), message.begin()) ||
        message[5] != kFunctionFirmwareVersion)
        return std::nullopt;
    const uint8_t major = message[kMajorOffset];
    const uint8_t minor = message[kMinorOffset];
    if (major >= 0x80 || minor >= 0x80)
        return std::nullopt;
    return t_firmware_version{major, minor};
}

std::vector<uint8_t> BankDumpRequest(uint8_t model, uint8_t bank) {
    const uint8_t payload[] = {bank};
    return Request(model, kFunctionBankRequest, payload);
}

std::vector<uint8_t> SystemDataRequest(uint8_t model) {
    if (model == kModelXl || model == kModelXlPlus)
        return Request(model, kFunctionSystemRequestXl, {});
    const uint8_t payload[] = {kSystemDataBank};
    return Request(model, kFunctionBankRequest, payload);
}

t_incoming ClassifyIncoming(std::span<const uint8_t> message) {
    t_incoming incoming;
    const bool unitFormat = message.size() >= 7 && message.front() == kMessageStart &&
                            message.back() == kMessageEnd &&
                            std::equal(kUnitPrefix.begin(), kUnitPrefix.end(), message.begin());
    if (!unitFormat)
        return incoming;
    incoming.model = message[sysex::kModelByteOffset];
    incoming.function = message[sysex::kFunctionByteOffset];
    if (incoming.function == kFunctionHeartbeat && message.size() == 7) {
        incoming.kind = IncomingKind::Heartbeat;
        incoming.checkRight = true;
        return incoming;
    }
    incoming.checkRight = HasRightCheckByte(message);
    switch (incoming.function) {
    case kFunctionReply:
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

std::string ErrorCodeMeaning(uint8_t code) {
    switch (code) {
    case 0x01:
        //: What the unit's reply error 01 means.
        return UserText("DeviceMessages", "refused");
    case 0x05:
        //: What the unit's reply error 05 means.
        return UserText("DeviceMessages", "understood but not done");
    case 0x0C:
        //: What the unit's reply error 0C means.
        return UserText("DeviceMessages", "message too short");
    default:
        return "";
    }
}

std::string DescribeErrorCode(uint8_t code) {
    const std::string meaning = ErrorCodeMeaning(code);
    if (meaning.empty()) {
        //: An error code of the unit's reply nobody documents; %1 is the code in hex, e.g. "2A".
        return FillText(UserText("DeviceMessages", "error %1"), {HexByte(code)});
    }
    //: %1 is the unit's error code in hex, %2 what it means, e.g. "error 01 (refused)".
    return FillText(UserText("DeviceMessages", "error %1 (%2)"), {HexByte(code), meaning});
}

std::string HexByte(uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::string BankName(int bank) {
    const std::string letter =
        bank < 0 || bank >= 6 ? std::to_string(bank) : std::string(1, sysex::BankLetter(bank));
    //: A bank of the unit; %1 is its letter, A to F.
    return FillText(UserText("DeviceMessages", "bank %1"), {letter});
}

std::string PresetLabel(int presetNumber) {
    if (IsEditBuffer(presetNumber))
        return SlotName(presetNumber);
    //: %1 is a slot such as "A003", or a preset number past bank F.
    return FillText(UserText("DeviceMessages", "preset %1"), {SlotOrNumber(presetNumber)});
}

int PresetNumber(uint8_t idHigh, uint8_t idLow) {
    return idHigh * kPresetsPerBank + idLow;
}

std::string SlotName(int presetNumber) {
    if (IsEditBuffer(presetNumber)) {
        //: Where a single exported preset goes: the unit's current preset, not a slot.
        return UserText("DeviceMessages", "the edit buffer");
    }
    if (!HasSlot(presetNumber))
        return PresetLabel(presetNumber);
    return SlotOrNumber(presetNumber);
}

} // namespace device
