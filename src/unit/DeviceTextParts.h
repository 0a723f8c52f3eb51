// What the unit's sentences share, by subject file: counts, times, bytes and where in a dump a
// message stands. Only the text files of this folder include it.
#pragma once

#include "DeviceFaultTexts.h"
#include "device/DeviceMessages.h"
#include "device/UnitDiscovery.h"
#include "device/UnitInput.h"
#include "files/DumpFile.h"
#include "sysex/DumpFormat.h"
#include "sysex/SystemDump.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstring>

namespace DeviceFaultTexts::parts {

// The plural count of a sentence written with %n.
inline int Count(size_t count) {
    return static_cast<int>(count);
}

inline QString Number(size_t count) {
    return QString::number(count);
}

inline QString Ms(device::Milliseconds time) {
    return QString::number(time.count());
}

inline QString Hex(uint8_t byte) {
    return QString::fromStdString(device::HexByte(byte));
}

inline QString SystemWords(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// "A003" for a slot of banks A to F, the bare number for any other preset number.
inline QString SlotOrNumber(int presetNumber) {
    if (!device::HasSlot(presetNumber))
        return QString::number(presetNumber);
    return QString::fromStdString(device::SlotLabelOf(presetNumber));
}

inline QString ErrorCodeMeaning(uint8_t code) {
    switch (code) {
    case device::kReplyRefused:
        //: What the unit's reply error 01 means.
        return QCoreApplication::translate("DeviceMessages", "refused");
    case device::kReplyNotDone:
        //: What the unit's reply error 05 means.
        return QCoreApplication::translate("DeviceMessages", "understood but not done");
    case device::kReplyTooShort:
        //: What the unit's reply error 0C means.
        return QCoreApplication::translate("DeviceMessages", "message too short");
    default:
        return {};
    }
}

// Which preset a sentence is about, inside the sentence: by its slot once its header has come,
// else by its place in the file.
inline QString Position(size_t presetIndex, const std::optional<int>& slot) {
    if (slot) {
        //: %1 is a slot such as "A003", or "the edit buffer".
        return QCoreApplication::translate("PresetLayout", "preset %1").arg(SlotName(*slot));
    }
    //: %1 counts the presets of the file from 1.
    return QCoreApplication::translate("PresetLayout", "the preset at place %1 of the file")
        .arg(Number(presetIndex + 1));
}

// A message of a preset: "the header of preset A001".
inline QString Here(const std::optional<int>& slot, size_t messageIndex, size_t messageCount) {
    //: A message of a preset: %1 is "the header", "data block 3" or "the footer", %2 the preset.
    return QCoreApplication::translate("SendSession", "%1 of %2")
        .arg(MessageName(messageIndex, messageCount), PresetLabel(slot.value_or(0)));
}

} // namespace DeviceFaultTexts::parts
