#include "DeviceTextParts.h"

// The words for how a send of presets or of the system data ended.
// The translation contexts are the device layer's, where each sentence was first written, so
// that the translations made for them keep working.

namespace DeviceFaultTexts {

using namespace parts;

namespace {

// What a paced send adds when the unit never told its model.
QString ModelNotChecked() {
    return QCoreApplication::translate("SendSession", "The unit did not answer the model query "
                                                      "either, so its model was not checked.");
}

using parts::Here;

QString Here(const device::t_send_outcome& outcome) {
    return Here(outcome.slot, outcome.messageIndex, outcome.messageCount);
}

// The sentence that ends every stop part-way.
QString WentThrough(const device::t_send_outcome& outcome) {
    //: %n is the number of presets sent, %1 the number in the file.
    return QCoreApplication::translate("SendSession",
                                       "%n presets of %1 were sent before it stopped.", nullptr,
                                       Count(outcome.presetsSent))
        .arg(Number(outcome.presetTotal));
}

QString Stopped(const QString& sentence, const device::t_send_outcome& outcome) {
    return sentence + u' ' + WentThrough(outcome);
}

QString StoppedOnRequest(const device::t_send_outcome& outcome) {
    return Stopped(QCoreApplication::translate("SendSession", "Stopped on request."), outcome);
}

QString SendDone(const device::t_send_outcome& outcome) {
    if (!outcome.pace) {
        //: %n is the number of presets sent.
        return QCoreApplication::translate("SendSession",
                                           "%n presets sent; the unit confirmed every message.",
                                           nullptr, Count(outcome.presetTotal));
    }
    //: %n is the number of presets sent, %1 the time between two messages in milliseconds.
    QString sentence = QCoreApplication::translate(
                           "SendSession",
                           "%n presets sent at a pace of %1 ms. Nothing was confirmed: the "
                           "unit's replies were not awaited.",
                           nullptr, Count(outcome.presetTotal))
                           .arg(Ms(*outcome.pace));
    if (!outcome.unitModel)
        sentence += u' ' + ModelNotChecked();
    return sentence;
}

// The refusals of a file before anything was sent.
QString SendRefusal(const device::t_send_outcome& outcome) {
    using device::SendStop;
    switch (outcome.stop) {
    case SendStop::NotADump:
        //: %1 is a sentence saying what is wrong with the file.
        return QCoreApplication::translate(
                   "SendSession",
                   "The file is no preset or bank the unit takes: %1 Nothing was sent.")
            .arg(LayoutFault(outcome.layoutFault));
    case SendStop::NumberedOutside: {
        const int number = outcome.slot.value_or(0);
        //: %1 is a preset such as "preset D000", %2 a bank such as "bank D", %3 the unit model.
        return QCoreApplication::translate("SendSession",
                                           "The file is no preset or bank the unit takes: %1 is "
                                           "numbered for %2, which %3 does not have. Nothing was "
                                           "sent.")
            .arg(PresetLabel(number), BankName(number / device::kPresetsPerBank),
                 ModelName(outcome.fileModel));
    }
    case SendStop::SlotTwice:
        //: %1 and %2 count the presets of the file from 1; %3 is a slot such as "C005", or
        //: "the edit buffer".
        return QCoreApplication::translate("SendSession",
                                           "The presets at places %1 and %2 of the file both go to "
                                           "%3. Nothing was sent.")
            .arg(Number(outcome.earlierIndex + 1), Number(outcome.presetIndex + 1),
                 SlotName(outcome.slot.value_or(0)));
    case SendStop::BankMissing:
        //: %1 is the unit model, %2 a bank such as "bank D".
        return QCoreApplication::translate("SendSession", "%1 has no %2. Nothing was sent.")
            .arg(ModelName(outcome.fileModel), BankName(outcome.targetBank.value_or(0)));
    case SendStop::NotOnePreset:
        //: %n counts the presets of the file.
        return QCoreApplication::translate("SendSession",
                                           "A place can be chosen for a single preset only; "
                                           "the file holds %n presets. Nothing was sent.",
                                           nullptr, Count(outcome.presetTotal));
    default:
        return {};
    }
}

// A unit of another model than the file's: nothing was sent.
QString OtherModelRefusal(uint8_t fileModel, std::optional<uint8_t> unitModel) {
    //: %1 is the file's unit model, %2 the attached unit's.
    return QCoreApplication::translate("SendSession",
                                       "The file is for %1, but the unit is %2. Nothing was sent.")
        .arg(ModelName(fileModel), ModelName(unitModel.value_or(0)));
}

// A stop on request, and where in the preset it came.
QString SendCancelled(const device::t_send_outcome& outcome) {
    const QString stopped = StoppedOnRequest(outcome);
    if (outcome.stop == device::SendStop::CancelledInside) {
        //: %1 is the preset, %2 its first message not sent, e.g. "data block 6".
        return stopped + u' ' +
               QCoreApplication::translate(
                   "SendSession", "It stopped inside %1: its messages from %2 on were not sent.")
                   .arg(PresetLabel(outcome.slot.value_or(0)),
                        MessageName(outcome.messageIndex, outcome.messageCount));
    }
    if (outcome.stop != device::SendStop::Message)
        return stopped;
    switch (outcome.lastMessage.end) {
    case device::MessageEnd::CancelledWriting:
        //: %1 is a message of a preset, e.g. "the header of preset A001".
        return stopped + u' ' +
               QCoreApplication::translate("SendSession",
                                           "It stopped while the MIDI port took no byte of %1.")
                   .arg(Here(outcome));
    case device::MessageEnd::CancelledAwaiting:
        //: %1 is a message of a preset, e.g. "the header of preset A001".
        return stopped + u' ' +
               QCoreApplication::translate("SendSession",
                                           "It stopped while the unit's reply to %1 was awaited.")
                   .arg(Here(outcome));
    default:
        return stopped;
    }
}

bool IsCancel(device::MessageEnd end) {
    return end == device::MessageEnd::CancelledWriting ||
           end == device::MessageEnd::CancelledAwaiting ||
           end == device::MessageEnd::CancelledPacing;
}

// A paced send whose port went away while its last bytes left.
QString GoneDraining() {
    return QCoreApplication::translate("SendSession",
                                       "The MIDI port went away while the last bytes were "
                                       "leaving for the unit.");
}

// "message 3 of 4 of the system data", counting from 1.
QString SystemMessage(const device::t_system_send_outcome& outcome) {
    //: %1 counts the messages of the system data from 1, %2 is how many there are.
    return QCoreApplication::translate("SystemDataSession", "message %1 of %2 of the system data")
        .arg(Number(outcome.messageIndex + 1), Number(outcome.messageCount));
}

QString NoSystemDump(const QString& why) {
    //: %1 is a sentence saying what is wrong with the file.
    return QCoreApplication::translate("SystemDataSession",
                                       "The file is no system dump: %1 Nothing was sent.")
        .arg(why);
}

// What is wrong with a file that begins as the Axe-Fx II's system data.
QString BrokenSystemDump(const sysex::t_system_dump_check& check) {
    const QString slot = Number(check.slotIndex);
    switch (check.fault) {
    case sysex::SystemDumpFault::NotWhole:
        //: %1 counts the system data's slots from 0.
        return QCoreApplication::translate(
                   "SystemDataSession",
                   "It begins as the Axe-Fx II's system data, but its slot %1 is not a whole "
                   "preset.")
            .arg(slot);
    case sysex::SystemDumpFault::Misnumbered:
        //: %1 counts the system data's slots from 0; %2 and %3 are two hex bytes, "03 05".
        return QCoreApplication::translate(
                   "SystemDataSession",
                   "It begins as the Axe-Fx II's system data, but its slot %1 is numbered %2 "
                   "where %3 belongs.")
            .arg(slot,
                 Hex(static_cast<uint8_t>(check.number / sysex::kBankSlots)) + u' ' +
                     Hex(static_cast<uint8_t>(check.number % sysex::kBankSlots)),
                 Hex(sysex::kSystemSlotsHigh) + u' ' + Hex(static_cast<uint8_t>(check.slotIndex)));
    case sysex::SystemDumpFault::Short:
        //: %n counts the whole slots the file holds.
        return QCoreApplication::translate(
            "SystemDataSession",
            "It begins as the Axe-Fx II's system data, but holds %n of its 128 slots.", nullptr,
            Count(check.slotIndex));
    case sysex::SystemDumpFault::MoreThan128:
        return QCoreApplication::translate(
            "SystemDataSession",
            "It begins as the Axe-Fx II's system data, but more follows its 128th slot.");
    case sysex::SystemDumpFault::NotAxeFx2:
    case sysex::SystemDumpFault::None:
        break;
    }
    return {};
}

// Why the file is no system dump, before anything was sent.
QString SystemRefusal(const device::t_system_send_outcome& outcome) {
    using device::SystemSendStop;
    const QString message = Number(outcome.messageIndex + 1);
    switch (outcome.stop) {
    case SystemSendStop::Empty:
        return NoSystemDump(QCoreApplication::translate("SystemDataSession", "It is empty."));
    case SystemSendStop::ByteOutside:
        //: %1 counts the bytes of the file from 0.
        return NoSystemDump(
            QCoreApplication::translate("PresetLayout", "Byte %1 stands outside any message.")
                .arg(Number(outcome.byte)));
    case SystemSendStop::UnendedMessage:
        //: %1 counts the bytes of the file from 0.
        return NoSystemDump(
            QCoreApplication::translate("PresetLayout", "The message at byte %1 has no end (F7).")
                .arg(Number(outcome.byte)));
    case SystemSendStop::ForeignMessage:
        //: %1 counts the messages of the file from 1.
        return NoSystemDump(QCoreApplication::translate("SystemDataSession",
                                                        "Message %1 is not of the unit's maker.")
                                .arg(message));
    case SystemSendStop::WrongCheckByte:
        //: %1 counts the messages of the file from 1.
        return NoSystemDump(
            QCoreApplication::translate("SystemDataSession", "Message %1 has a wrong check byte.")
                .arg(message));
    case SystemSendStop::OtherModels:
        //: %1 counts the messages of the file from 1; %2 and %3 are unit models.
        return NoSystemDump(
            QCoreApplication::translate("SystemDataSession",
                                        "Message %1 is for %2, the messages before it for %3.")
                .arg(message, ModelName(outcome.model), ModelName(outcome.fileModel)));
    case SystemSendStop::UnknownModel:
        //: %1 is a unit model such as "model 0x10".
        return NoSystemDump(
            QCoreApplication::translate("SystemDataSession",
                                        "Its messages are for %1, no unit of the Axe-Fx II family.")
                .arg(ModelName(outcome.fileModel)));
    case SystemSendStop::PresetMessage:
        //: %1 counts the messages of the file from 1, %2 is a function byte in hex.
        return QCoreApplication::translate(
                   "SystemDataSession",
                   "The file holds presets, not system data: message %1 (function %2) is part "
                   "of a preset. Send it as a preset or bank instead. Nothing was sent.")
            .arg(message, Hex(outcome.function));
    case SystemSendStop::NoDumpFunction:
        //: %1 counts the messages of the file from 1, %2 is a function byte in hex.
        return NoSystemDump(QCoreApplication::translate(
                                "SystemDataSession",
                                "Message %1 is of function %2, which no dump of the unit carries.")
                                .arg(message, Hex(outcome.function)));
    case SystemSendStop::OtherDump:
        //: %1 says what the file is: a cab dump, a first-generation bank.
        return NoSystemDump(QCoreApplication::translate("SystemDataSession", "It is %1.")
                                .arg(dumpfile::OtherDumpDescription(outcome.other)));
    case SystemSendStop::NotWholeSystem:
        return NoSystemDump(BrokenSystemDump(outcome.systemCheck));
    case SystemSendStop::PresetsNotSystem:
        //: %n counts the presets of the file, %1 is where the first goes ("A000", "the edit
        //: buffer").
        return QCoreApplication::translate(
                   "SystemDataSession",
                   "The file holds presets, not system data: %n presets, the first for %1. Send "
                   "it as a preset or bank instead. Nothing was sent.",
                   nullptr, Count(outcome.presetCount))
            .arg(SlotName(outcome.firstNumber));
    case SystemSendStop::NotAxeFx2System:
        return NoSystemDump(QCoreApplication::translate(
            "SystemDataSession",
            "Its messages are not the Axe-Fx II's system data, which is 128 preset-shaped "
            "slots numbered 03 00 to 03 7F."));
    default:
        return {};
    }
}

QString SystemSendDone(const device::t_system_send_outcome& outcome) {
    const int count = Count(outcome.messageCount);
    if (!outcome.pace) {
        //: %n is the number of messages of the system data.
        return QCoreApplication::translate(
            "SystemDataSession", "The system data was sent: the unit confirmed all %n messages.",
            nullptr, count);
    }
    //: %n is the number of messages, %1 the time between two messages in milliseconds.
    QString sentence = QCoreApplication::translate(
                           "SystemDataSession",
                           "The system data was sent at a pace of %1 ms, %n messages. Nothing was "
                           "confirmed: the unit's replies were not awaited.",
                           nullptr, count)
                           .arg(Ms(*outcome.pace));
    if (!outcome.unitModel)
        sentence += u' ' + ModelNotChecked();
    return sentence;
}

// Where a system data send stopped part-way, as one sentence.
QString SystemStopHere(const device::t_system_send_outcome& outcome) {
    using device::MessageEnd;
    const QString here = SystemMessage(outcome);
    if (outcome.stop == device::SystemSendStop::GoneDraining)
        return GoneDraining();
    // Before a message (or the model query's answer), or while a paced send kept its pace.
    if (outcome.stop != device::SystemSendStop::Message ||
        outcome.lastMessage.end == MessageEnd::CancelledPacing)
        return QCoreApplication::translate("SystemDataSession", "Stopped on request.");
    switch (outcome.lastMessage.end) {
    case MessageEnd::CancelledWriting:
        //: %1 is a message such as "message 3 of 4 of the system data".
        return QCoreApplication::translate(
                   "SystemDataSession",
                   "Stopped on request while the MIDI port took no byte of %1.")
            .arg(here);
    case MessageEnd::CancelledAwaiting:
        //: %1 is a message such as "message 3 of 4 of the system data".
        return QCoreApplication::translate(
                   "SystemDataSession",
                   "Stopped on request while the unit's reply to %1 was awaited.")
            .arg(here);
    case MessageEnd::Unreplied:
        if (outcome.lastMessage.otherFunction) {
            //: %1 is a message such as "message 3 of 4 of the system data", %2 a time in
            //: milliseconds, %3 a function byte in hex.
            return QCoreApplication::translate("SystemDataSession",
                                               "The unit did not confirm %1 within %2 ms (it "
                                               "replied to function %3 instead).")
                .arg(here, Ms(outcome.timeout), Hex(*outcome.lastMessage.otherFunction));
        }
        //: %1 is a message such as "message 3 of 4 of the system data", %2 a time in
        //: milliseconds.
        return QCoreApplication::translate("SystemDataSession",
                                           "The unit did not confirm %1 within %2 ms.")
            .arg(here, Ms(outcome.timeout));
    default:
        return UnconfirmedMessage(outcome.lastMessage, here, outcome.timeout);
    }
}

} // namespace

QString SendOutcome(const device::t_send_outcome& outcome) {
    using device::SendStop;
    switch (outcome.stop) {
    case SendStop::None:
        return SendDone(outcome);
    case SendStop::NotADump:
    case SendStop::NumberedOutside:
    case SendStop::SlotTwice:
    case SendStop::BankMissing:
    case SendStop::NotOnePreset:
        return SendRefusal(outcome);
    case SendStop::ModelQuery:
        if (outcome.modelQuery == device::AskEnd::Cancelled)
            return SendCancelled(outcome);
        return ModelQueryEnd(outcome.modelQuery.value_or(device::AskEnd::Unanswered),
                             outcome.heartbeatSeen, outcome.timeout, QueryFor::Send);
    case SendStop::OtherModel:
        return OtherModelRefusal(outcome.fileModel, outcome.unitModel);
    case SendStop::Cancelled:
    case SendStop::CancelledInside:
        return SendCancelled(outcome);
    case SendStop::Message:
        if (IsCancel(outcome.lastMessage.end))
            return SendCancelled(outcome);
        return Stopped(UnconfirmedMessage(outcome.lastMessage, Here(outcome), outcome.timeout),
                       outcome);
    case SendStop::GoneDraining:
        return GoneDraining();
    }
    return {};
}

QString SystemSendOutcome(const device::t_system_send_outcome& outcome) {
    using device::SystemSendStop;
    switch (outcome.stop) {
    case SystemSendStop::None:
        return SystemSendDone(outcome);
    case SystemSendStop::Empty:
    case SystemSendStop::ByteOutside:
    case SystemSendStop::UnendedMessage:
    case SystemSendStop::ForeignMessage:
    case SystemSendStop::WrongCheckByte:
    case SystemSendStop::OtherModels:
    case SystemSendStop::UnknownModel:
    case SystemSendStop::PresetMessage:
    case SystemSendStop::NoDumpFunction:
    case SystemSendStop::OtherDump:
    case SystemSendStop::NotWholeSystem:
    case SystemSendStop::PresetsNotSystem:
    case SystemSendStop::NotAxeFx2System:
        return SystemRefusal(outcome);
    case SystemSendStop::ModelQuery:
        // A cancel is counted in messages, as one during the send is.
        if (outcome.modelQuery == device::AskEnd::Cancelled)
            break;
        return ModelQueryEnd(outcome.modelQuery.value_or(device::AskEnd::Unanswered),
                             outcome.heartbeatSeen, outcome.timeout, QueryFor::Send);
    case SystemSendStop::OtherModel:
        return OtherModelRefusal(outcome.fileModel, outcome.unitModel);
    case SystemSendStop::Cancelled:
    case SystemSendStop::Message:
    case SystemSendStop::GoneDraining:
        break;
    }
    //: %n is the number of messages of the system data that went, %1 how many it has.
    return SystemStopHere(outcome) + u' ' +
           QCoreApplication::translate("SystemDataSession",
                                       "%n messages of %1 were sent before it stopped.", nullptr,
                                       Count(outcome.messagesSent))
               .arg(Number(outcome.messageCount));
}

QString SendOutcome(const device::t_send_outcome& outcome, const FaceAdvice& advice) {
    const QString sentence = SendOutcome(outcome);
    if (outcome.stop != device::SendStop::ModelQuery ||
        outcome.modelQuery != device::AskEnd::Unanswered)
        return sentence;
    return WithNoReplyAdvice(sentence, advice);
}

QString SystemSendOutcome(const device::t_system_send_outcome& outcome, const FaceAdvice& advice) {
    const QString sentence = SystemSendOutcome(outcome);
    if (outcome.stop != device::SystemSendStop::ModelQuery ||
        outcome.modelQuery != device::AskEnd::Unanswered)
        return sentence;
    return WithNoReplyAdvice(sentence, advice);
}

} // namespace DeviceFaultTexts
