#include "DeviceTextParts.h"

// The words every subject shares: the unit's names, slots and banks, how a question to the unit
// and a confirmed message ended.
// The translation contexts are the device layer's, where each sentence was first written, so
// that the translations made for them keep working.

namespace DeviceFaultTexts {

using namespace parts;

QString ModelName(uint8_t model) {
    const std::string_view name = sysex::UnitName(model);
    if (!name.empty())
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    //: A unit model nobody knows; %1 is its model byte in hex, e.g. "model 0x12".
    return QCoreApplication::translate("DeviceMessages", "model 0x%1").arg(Hex(model));
}

QString ErrorCode(uint8_t code) {
    const QString meaning = ErrorCodeMeaning(code);
    if (meaning.isEmpty()) {
        //: An error code of the unit's reply nobody documents; %1 is the code in hex, e.g. "2A".
        return QCoreApplication::translate("DeviceMessages", "error %1").arg(Hex(code));
    }
    //: %1 is the unit's error code in hex, %2 what it means, e.g. "error 01 (refused)".
    return QCoreApplication::translate("DeviceMessages", "error %1 (%2)").arg(Hex(code), meaning);
}

QString SlotName(int presetNumber) {
    if (device::IsEditBuffer(presetNumber)) {
        //: Where a single exported preset goes: the unit's current preset, not a slot.
        return QCoreApplication::translate("DeviceMessages", "the edit buffer");
    }
    if (!device::HasSlot(presetNumber))
        return PresetLabel(presetNumber);
    return SlotOrNumber(presetNumber);
}

QString BankLetter(int bank) {
    return QString(QChar::fromLatin1(sysex::BankLetter(bank)));
}

QString BankName(int bank) {
    const QString letter = bank < 0 || bank >= sysex::kMostBanks
                               ? QString::number(bank)
                               : QString(QChar::fromLatin1(sysex::BankLetter(bank)));
    //: A bank of the unit; %1 is its letter, A to F.
    return QCoreApplication::translate("DeviceMessages", "bank %1").arg(letter);
}

QString PresetLabel(int presetNumber) {
    if (device::IsEditBuffer(presetNumber))
        return SlotName(presetNumber);
    //: %1 is a slot such as "A003", or a preset number past bank F.
    return QCoreApplication::translate("DeviceMessages", "preset %1")
        .arg(SlotOrNumber(presetNumber));
}

QString MessageName(size_t messageIndex, size_t messageCount) {
    if (messageIndex == 0) {
        //: The first message of a preset.
        return QCoreApplication::translate("PresetLayout", "the header");
    }
    if (messageIndex + 1 == messageCount) {
        //: The last message of a preset.
        return QCoreApplication::translate("PresetLayout", "the footer");
    }
    //: %1 counts the data blocks of a preset from 1.
    return QCoreApplication::translate("PresetLayout", "data block %1").arg(Number(messageIndex));
}

QString ModelQueryEnd(device::AskEnd end, bool heartbeatSeen, device::Milliseconds timeout,
                      QueryFor asking) {
    const bool send = asking == QueryFor::Send;
    switch (end) {
    case device::AskEnd::Answered:
    case device::AskEnd::Cancelled:
        return {};
    case device::AskEnd::PortGone:
        if (send)
            return QCoreApplication::translate("SendSession",
                                               "The MIDI port went away before anything was sent.");
        return QCoreApplication::translate("ReceiveSession",
                                           "The MIDI port went away before the request.");
    case device::AskEnd::InputLost:
        if (send)
            return QCoreApplication::translate(
                "SendSession", "The MIDI port's input overflowed, so the unit's answer to the "
                               "model query may have been lost. Nothing was sent.");
        return QCoreApplication::translate("ReceiveSession",
                                           "The MIDI port's input overflowed, so the unit's "
                                           "answer to the model query may have been lost.");
    case device::AskEnd::Flooded:
        if (send) {
            //: %1 is a number of bytes.
            return QCoreApplication::translate(
                       "SendSession",
                       "The MIDI port gave more than %1 bytes without a pause and without the "
                       "answer to the model query: no unit that answers is there, or it floods "
                       "its output. Nothing was sent.")
                .arg(Number(device::kWaitByteLimit));
        }
        //: %1 is a number of bytes.
        return QCoreApplication::translate(
                   "ReceiveSession",
                   "The MIDI port gave more than %1 bytes without a pause and without the "
                   "answer to the model query: no unit that answers is there, or it floods "
                   "its output.")
            .arg(Number(device::kWaitByteLimit));
    case device::AskEnd::NotTaken:
        if (send) {
            //: %1 is a time in milliseconds.
            return QCoreApplication::translate(
                       "SendSession",
                       "The MIDI port took no byte of the model query in %1 ms. Nothing was "
                       "sent.")
                .arg(Ms(timeout));
        }
        //: %1 is a time in milliseconds.
        return QCoreApplication::translate(
                   "ReceiveSession", "The MIDI port took no byte of the model query in %1 ms.")
            .arg(Ms(timeout));
    case device::AskEnd::Unanswered:
        break;
    }
    if (send && heartbeatSeen) {
        //: %1 is a time in milliseconds.
        return QCoreApplication::translate(
                   "SendSession",
                   "The unit did not answer the model query within %1 ms, although its "
                   "tempo heartbeat came. Nothing was sent.")
            .arg(Ms(timeout));
    }
    if (send) {
        //: %1 is a time in milliseconds.
        return QCoreApplication::translate(
                   "SendSession",
                   "The unit did not answer the model query within %1 ms. Nothing was sent.")
            .arg(Ms(timeout));
    }
    if (heartbeatSeen) {
        //: %1 is a time in milliseconds.
        return QCoreApplication::translate(
                   "ReceiveSession",
                   "The unit did not answer the model query within %1 ms, although its "
                   "tempo heartbeat came. A dump can only be received where the unit's "
                   "MIDI output reaches this port.")
            .arg(Ms(timeout));
    }
    //: %1 is a time in milliseconds.
    return QCoreApplication::translate(
               "ReceiveSession",
               "The unit did not answer the model query within %1 ms. A dump can only "
               "be received where the unit's MIDI output reaches this port.")
        .arg(Ms(timeout));
}

QString UnconfirmedMessage(const device::t_message_sent& sent, const QString& here,
                           device::Milliseconds timeout) {
    using device::MessageEnd;
    switch (sent.end) {
    case MessageEnd::GoneWhileSending:
        //: %1 is a message, e.g. "the header of preset A001" or "message 3 of 4 of the system
        //: data".
        return QCoreApplication::translate("SendSession",
                                           "The MIDI port went away while %1 was being sent.")
            .arg(here);
    case MessageEnd::NotTaken:
        //: %1 is a time in milliseconds, %2 a message, e.g. "the header of preset A001".
        return QCoreApplication::translate(
                   "SendSession", "The MIDI port took no byte for %1 ms while %2 was being sent.")
            .arg(Ms(timeout), here);
    case MessageEnd::GoneWhileAwaiting:
        //: %1 is a message, e.g. "the header of preset A001" or "message 3 of 4 of the system
        //: data".
        return QCoreApplication::translate(
                   "SendSession",
                   "The MIDI port went away while the unit's reply to %1 was awaited.")
            .arg(here);
    case MessageEnd::Unreplied:
        if (sent.otherFunction) {
            //: %1 is a message of a preset, %2 a time in milliseconds, %3 a function byte in
            //: hex.
            return QCoreApplication::translate("SendSession",
                                               "The unit did not reply to %1 within %2 ms (it "
                                               "replied to function %3 instead).")
                .arg(here, Ms(timeout), Hex(*sent.otherFunction));
        }
        //: %1 is a message of a preset, %2 a time in milliseconds.
        return QCoreApplication::translate("SendSession",
                                           "The unit did not reply to %1 within %2 ms.")
            .arg(here, Ms(timeout));
    case MessageEnd::GoneAfter:
        //: %1 is a message, e.g. "the header of preset A001" or "message 3 of 4 of the system
        //: data".
        return QCoreApplication::translate("SendSession",
                                           "The MIDI port went away after %1 was sent.")
            .arg(here);
    case MessageEnd::InputLost:
        //: %1 is a message, e.g. "the header of preset A001" or "message 3 of 4 of the system
        //: data".
        return QCoreApplication::translate("SendSession",
                                           "The MIDI port's input overflowed after %1 was sent, so "
                                           "the unit's reply to it may have been lost.")
            .arg(here);
    case MessageEnd::Flooded:
        //: %1 is a number of bytes, %2 a message, e.g. "the header of preset A001".
        return QCoreApplication::translate("SendSession",
                                           "The MIDI port gave more than %1 bytes without a pause "
                                           "after %2 was sent, and no reply to it: the port never "
                                           "fell quiet.")
            .arg(Number(device::kWaitByteLimit), here);
    case MessageEnd::UnitError:
        //: %1 is an error such as "error 01 (refused)", %2 a message, e.g. "the header of
        //: preset A001".
        return QCoreApplication::translate("SendSession", "The unit answered %1 to %2.")
            .arg(ErrorCode(sent.errorCode), here);
    case MessageEnd::Confirmed:
    case MessageEnd::CancelledWriting:
    case MessageEnd::CancelledAwaiting:
    case MessageEnd::CancelledPacing:
        break;
    }
    return {};
}

QString UnknownModelNoDump(uint8_t model) {
    //: %1 is the model, e.g. "model 0x12".
    return QCoreApplication::translate("ReceiveSession",
                                       "The unit answered the model query as %1, a model "
                                       "Kestrune does not know. No dump was asked for or "
                                       "received.")
        .arg(ModelName(model));
}

QString WithNoReplyAdvice(const QString& sentence, const FaceAdvice& advice) {
    return sentence + u' ' + advice.noReply();
}

} // namespace DeviceFaultTexts
