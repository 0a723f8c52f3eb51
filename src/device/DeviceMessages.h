// The unit's protocol as far as sending and receiving dumps needs it: the requests Kestrune sends
// and the messages the unit sends on its own or in answer.
//
// Every message is F0 00 01 74 <model> <function> <payload...> <check> F7, the check byte being
// the XOR of F0 through the last payload byte, ANDed with 7F. The tempo heartbeat alone has no
// check byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sysex/DumpFormat.h"
#include "sysex/DumpLayout.h"
#include "sysex/SysexMessages.h"

namespace device {

// The model bytes of the units are the byte layer's (sysex/DumpLayout.h).
inline constexpr uint8_t kModelAny = 0x7F; // the model byte of the model query

inline constexpr uint8_t kFunctionModelQuery = 0x00;
inline constexpr uint8_t kFunctionFirmwareVersion = 0x08;
inline constexpr uint8_t kFunctionTuner = 0x0D;
inline constexpr uint8_t kFunctionNameNotice = 0x0F;
inline constexpr uint8_t kFunctionHeartbeat = 0x10;
inline constexpr uint8_t kFunctionPresetNotice = 0x14;
inline constexpr uint8_t kFunctionBankRequest = 0x1C;
inline constexpr uint8_t kFunctionSystemRequestXl = 0x43; // XL and XL+ (reported)
inline constexpr uint8_t kFunctionReply = 0x64;
// Sent by the maker's editor as it leaves the unit, which answers 64 42 00 (reported).
inline constexpr uint8_t kFunctionEndEditSession = 0x42;

// Byte 6 of a bank request on the Axe-Fx II that asks for the system data instead of a bank.
inline constexpr uint8_t kSystemDataBank = 3;
inline constexpr int kPresetsPerBank = sysex::kBankSlots;
// Preset number 7F 00 (16256): the edit buffer, what a single exported preset carries.
inline constexpr int kEditBufferNumber = sysex::kEditBufferHigh * sysex::kBankSlots;

// The reply's error byte when the unit did what it was asked.
inline constexpr uint8_t kReplyDone = 0x00;

// F0 00 01 74 7F 00 7A F7: asks whichever unit is attached for its model.
inline constexpr std::array<uint8_t, 8> kModelQuery{sysex::kMakerPrefix[0],
                                                    sysex::kMakerPrefix[1],
                                                    sysex::kMakerPrefix[2],
                                                    sysex::kMakerPrefix[3],
                                                    kModelAny,
                                                    kFunctionModelQuery,
                                                    0x7A,
                                                    sysex::kMessageEnd};

// Banks the model has: 3 (A-C) for the Axe-Fx II, 6 (A-F) for the XL and XL+, 0 for others.
inline int BankCountOfModel(uint8_t model) {
    return sysex::BankCount(model);
}
bool IsKnownModel(uint8_t model);

// F0 00 01 74 <model> 1C <bank> <check> F7, bank 0..5.
std::vector<uint8_t> BankDumpRequest(uint8_t model, uint8_t bank);
// The system data: function 1C with bank 3 on the Axe-Fx II, function 43 on the XL and XL+.
std::vector<uint8_t> SystemDataRequest(uint8_t model);

// F0 00 01 74 <model> 08 <check> F7 asks for the firmware version; with `withZeros`, 08 00 00,
// the form to try once when the first is refused (whether the unit wants it is unknown).
std::vector<uint8_t> FirmwareVersionRequest(uint8_t model, bool withZeros = false);
// F0 00 01 74 <model> 42 <check> F7 (F0 00 01 74 03 42 44 F7 for model 03).
std::vector<uint8_t> EndEditSessionRequest(uint8_t model);

// A firmware version as the unit gives it: 0A 04 is 10.04. Families restart their numbers, so
// two versions are shown, never ordered.
struct t_firmware_version {
    int major = 0;
    int minor = 0;
};

// The version a message of function 08 from the unit carries (byte 6 the major, byte 7 the minor
// number; what follows is ignored); none for any other message.
std::optional<t_firmware_version> ParseFirmwareVersion(std::span<const uint8_t> message);

// What a whole message from the unit is.
enum class IncomingKind {
    Reply,        // 64 <function answered> <error> <check>
    Heartbeat,    // 10, no check byte
    Tuner,        // 0D
    PresetNotice, // 14
    NameNotice,   // 0F
    Dump,         // 77 / 78 / 79: a preset's header, data block or footer
    Other,        // any other message of the unit's format
    Foreign,      // not F0 00 01 74 ... F7: another maker's message, or cut short
};

struct t_incoming {
    IncomingKind kind = IncomingKind::Foreign;
    uint8_t model = 0;
    uint8_t function = 0;
    // Replies only: the function answered and its error byte.
    uint8_t answeredFunction = 0;
    uint8_t errorCode = 0;
    // The check byte is right (messages without one, the heartbeat, count as right).
    bool checkRight = false;
};

// Sorts a message, F0 through F7, as it came from the unit.
t_incoming ClassifyIncoming(std::span<const uint8_t> message);

// True when the message's byte before F7 is the check byte of all bytes before it: the byte
// layer's rule.
using sysex::HasRightCheckByte;

// The reply error bytes whose meaning is known: what the unit refused, what it understood but
// did not do, and a message it found too short.
inline constexpr uint8_t kReplyRefused = 0x01;
inline constexpr uint8_t kReplyNotDone = 0x05;
inline constexpr uint8_t kReplyTooShort = 0x0C;

// The preset number of header bytes 6 and 7 (id_hi * 128 + id_lo).
int PresetNumber(uint8_t idHigh, uint8_t idLow);
// 7F 00 to 7F 7F: the edit buffer, not a slot of a bank.
bool IsEditBuffer(int presetNumber);
// A slot of banks A to F (0 to 767), the numbers every model's banks are counted in.
bool HasSlot(int presetNumber);
// "A003", "C127", "F000" for a slot of banks A to F.
std::string SlotLabelOf(int presetNumber);
// Two upper-case hex digits: "1C".
std::string HexByte(uint8_t byte);

} // namespace device
