#include "DeviceFaultTexts.h"

// The translation contexts are the device layer's, where each sentence was first written, so
// that the translations made for them keep working.

#include "device/DeviceMessages.h"
#include "device/UnitDiscovery.h"
#include "device/UnitInput.h"
#include "files/DumpFile.h"
#include "sysex/DumpFormat.h"
#include "sysex/SystemDump.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstring>

namespace DeviceFaultTexts {

namespace {

// The plural count of a sentence written with %n.
int Count(size_t count) {
    return static_cast<int>(count);
}

QString Number(size_t count) {
    return QString::number(count);
}

QString Ms(device::Milliseconds time) {
    return QString::number(time.count());
}

QString Hex(uint8_t byte) {
    return QString::fromStdString(device::HexByte(byte));
}

QString SystemWords(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// "A003" for a slot of banks A to F, the bare number for any other preset number.
QString SlotOrNumber(int presetNumber) {
    if (!device::HasSlot(presetNumber))
        return QString::number(presetNumber);
    return QString::fromStdString(device::SlotLabelOf(presetNumber));
}

QString ErrorCodeMeaning(uint8_t code) {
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
QString Position(size_t presetIndex, const std::optional<int>& slot) {
    if (slot) {
        //: %1 is a slot such as "A003", or "the edit buffer".
        return QCoreApplication::translate("PresetLayout", "preset %1").arg(SlotName(*slot));
    }
    //: %1 counts the presets of the file from 1.
    return QCoreApplication::translate("PresetLayout", "the preset at place %1 of the file")
        .arg(Number(presetIndex + 1));
}

// A message of a preset: "the header of preset A001".
QString Here(const std::optional<int>& slot, size_t messageIndex, size_t messageCount) {
    //: A message of a preset: %1 is "the header", "data block 3" or "the footer", %2 the preset.
    return QCoreApplication::translate("SendSession", "%1 of %2")
        .arg(MessageName(messageIndex, messageCount), PresetLabel(slot.value_or(0)));
}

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
        sentence += u' ' + QCoreApplication::translate("SendSession",
                                                       "The unit did not answer the model query "
                                                       "either, so its model was not checked.");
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

QString ReceiveQueryStop(const device::t_receive_outcome& outcome) {
    using device::ReceiveStop;
    switch (outcome.stop) {
    case ReceiveStop::UnknownModel:
        return UnknownModelNoDump(outcome.unitModel.value_or(0));
    case ReceiveStop::BankMissing:
        //: %1 is the unit model, %2 a bank such as "bank D".
        return QCoreApplication::translate("ReceiveSession", "The unit (%1) has no %2.")
            .arg(ModelName(outcome.unitModel.value_or(0)), BankName(outcome.bank.value_or(0)));
    case ReceiveStop::GoneWhileRequesting:
        return QCoreApplication::translate("ReceiveSession",
                                           "The MIDI port went away while the request was sent.");
    case ReceiveStop::RequestNotTaken:
        //: %1 is a time in milliseconds.
        return QCoreApplication::translate("ReceiveSession",
                                           "The MIDI port took no byte of the request in %1 ms.")
            .arg(Ms(outcome.timeout));
    default:
        return {};
    }
}

QString ReceiveCancelled(const device::t_receive_outcome& outcome) {
    //: %n is the number of presets received.
    return QCoreApplication::translate(
        "ReceiveSession", "Stopped on request after %n presets had come. Nothing was kept.",
        nullptr, Count(outcome.presetsReceived));
}

QString ReceiveFlowStop(const device::t_receive_outcome& outcome) {
    using device::ReceiveStop;
    const size_t presets = outcome.presetsReceived;
    switch (outcome.stop) {
    case ReceiveStop::Cancelled:
        return ReceiveCancelled(outcome);
    case ReceiveStop::GoneWhileCollecting:
        //: %n is the number of presets received.
        return QCoreApplication::translate(
            "ReceiveSession",
            "The MIDI port went away after %n presets had come. Nothing was kept.", nullptr,
            Count(presets));
    case ReceiveStop::InputLost:
        // Kestrune read the port too slowly for the dump: the bytes lost would leave a hole.
        //: %n is the number of presets received.
        return QCoreApplication::translate(
            "ReceiveSession",
            "The MIDI port's input overflowed after %n presets had come: some of the "
            "dump's bytes were lost. Nothing was kept.",
            nullptr, Count(presets));
    case ReceiveStop::OnlyOtherMessages: {
        QStringList functions;
        for (const uint8_t function : outcome.otherFunctions)
            functions.push_back(Hex(function));
        //: %1 is a time in milliseconds, %2 a list of function bytes in hex, e.g. "0E 23".
        return QCoreApplication::translate(
                   "ReceiveSession",
                   "The unit sent no system data in %1 ms after the request, only other "
                   "messages (function %2). Nothing was kept.")
            .arg(Ms(outcome.silence), functions.join(u' '));
    }
    case ReceiveStop::NothingCame:
        //: %1 is a time in milliseconds.
        return QCoreApplication::translate("ReceiveSession",
                                           "The unit sent nothing in %1 ms after the request.")
            .arg(Ms(outcome.silence));
    case ReceiveStop::UnitError:
        //: %1 is an error such as "error 01 (refused)".
        return QCoreApplication::translate("ReceiveSession", "The unit answered %1 to the request.")
            .arg(ErrorCode(outcome.errorCode));
    case ReceiveStop::OtherModel:
        //: %1 and %2 are unit models.
        return QCoreApplication::translate("ReceiveSession",
                                           "The unit said it is %1, but the dump it sent is for "
                                           "%2. Nothing was kept.")
            .arg(ModelName(outcome.unitModel.value_or(0)), ModelName(outcome.dumpModel));
    case ReceiveStop::TooManyBytes:
        //: %1 is a number of bytes.
        return QCoreApplication::translate(
                   "ReceiveSession",
                   "The unit sent more than %1 bytes, which is no dump Kestrune knows.")
            .arg(Number(outcome.maxBytes));
    default:
        return {};
    }
}

// A slot of what was received: "A003", or for the system data (no bank: its slots are numbered
// 03 00 .. 03 7F, which is no bank D) "system slot 3".
QString ReceivedSlotName(const device::t_receive_outcome& outcome, int presetNumber) {
    if (outcome.bank || presetNumber / sysex::kBankSlots != sysex::kSystemSlotsHigh)
        return SlotName(presetNumber);
    //: A slot of the unit's system data; %1 counts them from 0.
    return QCoreApplication::translate("ReceiveSession", "system slot %1")
        .arg(presetNumber % sysex::kBankSlots);
}

QString ReceiveDumpFault(const device::t_receive_outcome& outcome) {
    using device::ReceiveStop;
    const QString bank = outcome.bank
                             ? BankName(*outcome.bank)
                             : QCoreApplication::translate("ReceiveSession", "the system data");
    device::t_layout_fault layoutFault = outcome.layoutFault;
    if (!outcome.bank)
        layoutFault.slot.reset(); // told by its place: a system slot is no preset of a bank
    switch (outcome.stop) {
    case ReceiveStop::MoreThanABank:
        //: %1 is a bank such as "bank A".
        return QCoreApplication::translate("ReceiveSession",
                                           "The dump of %1 is not sound: more than 128 presets "
                                           "came. Nothing was kept.")
            .arg(bank);
    case ReceiveStop::MessageCutOff:
        //: %1 counts the messages of the preset from 1, %2 is the preset.
        return QCoreApplication::translate("ReceiveSession",
                                           "A message of the dump was cut off (message %1 of "
                                           "%2). Nothing was kept.")
            .arg(Number(outcome.messageIndex + 1),
                 outcome.bank ? PresetLabel(outcome.slot.value_or(0))
                              : ReceivedSlotName(outcome, outcome.slot.value_or(0)));
    case ReceiveStop::NotSound:
        //: %1 is a bank such as "bank A", %2 a sentence saying what is wrong with its dump.
        return QCoreApplication::translate("ReceiveSession",
                                           "The dump of %1 is not sound: %2 Nothing was kept.")
            .arg(bank, LayoutFault(layoutFault));
    case ReceiveStop::Misnumbered:
        //: %1 counts the presets of the dump from 1; %2 and %3 are slots such as "A003".
        return QCoreApplication::translate("ReceiveSession",
                                           "Preset %1 of the dump is numbered %2 where %3 "
                                           "belongs. Nothing was kept.")
            .arg(Number(outcome.presetIndex + 1),
                 ReceivedSlotName(outcome, outcome.slot.value_or(0)),
                 ReceivedSlotName(outcome, outcome.expectedSlot));
    case ReceiveStop::Short:
        //: %n is a number of presets, %1 a bank such as "bank A", %2 the first slot missing.
        return QCoreApplication::translate(
                   "ReceiveSession",
                   "The unit sent %n presets of %1, not 128: %2 and after it are missing. "
                   "Nothing was kept.",
                   nullptr, Count(outcome.presetsReceived))
            .arg(bank, ReceivedSlotName(outcome, outcome.slot.value_or(0)));
    case ReceiveStop::NotABank:
        //: %n is a number of presets, %1 a bank such as "bank A".
        return QCoreApplication::translate(
                   "ReceiveSession", "The unit sent %n presets of %1, not 128. Nothing was kept.",
                   nullptr, Count(outcome.presetsReceived))
            .arg(bank);
    case ReceiveStop::SystemCheckByte:
        //: %1 counts the messages of the system data from 1.
        return QCoreApplication::translate("ReceiveSession",
                                           "Message %1 of the system data has a wrong check "
                                           "byte. Nothing was kept.")
            .arg(Number(outcome.messageIndex + 1));
    case ReceiveStop::SystemCutOff:
        //: %1 counts the messages of the system data from 1.
        return QCoreApplication::translate(
                   "ReceiveSession", "Message %1 of the system data was cut off. Nothing was kept.")
            .arg(Number(outcome.messageIndex + 1));
    default:
        return {};
    }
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
        sentence += u' ' + QCoreApplication::translate("SendSession",
                                                       "The unit did not answer the model query "
                                                       "either, so its model was not checked.");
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

// A sequencer port whose subscription was refused because a program holds the raw device
// beneath it: that device and that program.
QString HeldBeneathSequencerPort(const device::t_open_fault& fault) {
    const QString address = QString::fromStdString(fault.port);
    const QString raw = QString::fromStdString(fault.rawName);
    const QString pid = QString::number(fault.holder->pid);
    if (fault.holder->program.empty())
        //: %1 is a sequencer address such as 16:0, %2 a raw port such as hw:1,0, %3 a process id.
        return QCoreApplication::translate("SequencerTransport",
                                           "The sequencer port %1 is busy: %2 is in use by process "
                                           "%3. Close that program and try again.")
            .arg(address, raw, pid);
    //: %1 is a sequencer address such as 16:0, %2 a raw port such as hw:1,0, %3 a program's
    //: name, %4 its process id.
    return QCoreApplication::translate("SequencerTransport",
                                       "The sequencer port %1 is busy: %2 is in use by %3 (process "
                                       "%4). Close that program and try again.")
        .arg(address, raw, QString::fromStdString(fault.holder->program), pid);
}

QString SequencerFault(const device::t_open_fault& fault) {
    using device::OpenFault;
    const QString address = QString::fromStdString(fault.port);
    switch (fault.kind) {
    case OpenFault::SequencerNotOpened:
        //: %1 is a sequencer address such as 16:0, %2 the system's description of the error.
        return QCoreApplication::translate(
                   "SequencerTransport", "The ALSA sequencer could not be opened to reach %1: %2.")
            .arg(address, SystemWords(fault.systemError));
    case OpenFault::SequencerPortNotMade:
        //: %1 is the system's description of the error.
        return QCoreApplication::translate("SequencerTransport",
                                           "Kestrune could not make its sequencer port: %1.")
            .arg(SystemWords(fault.systemError));
    case OpenFault::NoSequencerPort:
        //: %1 is what was given as the port, e.g. 16:0.
        return QCoreApplication::translate("SequencerTransport", "There is no sequencer port %1.")
            .arg(address);
    case OpenFault::SequencerBusy:
        if (fault.holder)
            return HeldBeneathSequencerPort(fault);
        //: %1 is a sequencer address such as 16:0.
        return QCoreApplication::translate(
                   "SequencerTransport",
                   "The sequencer port %1 is busy: another program holds the unit's raw "
                   "MIDI port. Close that program and try again.")
            .arg(address);
    case OpenFault::SequencerRefused:
        //: %1 is a sequencer address such as 16:0.
        return QCoreApplication::translate(
                   "SequencerTransport",
                   "The sequencer port %1 does not let Kestrune connect to it.")
            .arg(address);
    case OpenFault::SequencerNotConnected:
        //: %1 is a sequencer address such as 16:0, %2 the system's description of the error.
        return QCoreApplication::translate(
                   "SequencerTransport", "Kestrune could not connect to the sequencer port %1: %2.")
            .arg(address, SystemWords(fault.systemError));
    default:
        return {};
    }
}

// A raw port held by another program: who, when the kernel says, and the face's road beside it.
QString BusyNode(const device::t_open_fault& fault, const DeviceFaultTexts::FaceAdvice& advice) {
    const QString sequencer = advice.besideRawHolder();
    const QString raw = QString::fromStdString(fault.rawName);
    if (fault.holder && fault.holder->program.empty()) {
        //: %1 is a raw MIDI port such as hw:1,0, %2 a process id.
        return QCoreApplication::translate("UnitDiscovery", "%1 is in use by process %2.")
                   .arg(raw, QString::number(fault.holder->pid)) +
               u' ' + sequencer;
    }
    if (fault.holder) {
        //: %1 is a raw MIDI port such as hw:1,0, %2 a program's name, %3 its process id.
        return QCoreApplication::translate("UnitDiscovery", "%1 is in use by %2 (process %3).")
                   .arg(raw, QString::fromStdString(fault.holder->program),
                        QString::number(fault.holder->pid)) +
               u' ' + sequencer;
    }
    //: %1 is a device node such as /dev/snd/midiC1D0.
    return QCoreApplication::translate("UnitDiscovery",
                                       "The MIDI port %1 is busy: another program holds it.")
               .arg(QString::fromStdString(fault.port)) +
           u' ' + sequencer;
}

} // namespace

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

QString LayoutFault(const device::t_layout_fault& fault) {
    using device::LayoutFault;
    const QString where = Position(fault.presetIndex, fault.slot);
    const QString slot = SlotName(fault.slot.value_or(0));
    switch (fault.kind) {
    case LayoutFault::None:
        return {};
    case LayoutFault::TooLarge:
        //: %1 and %2 count bytes.
        return QCoreApplication::translate("PresetLayout",
                                           "It holds %1 bytes, more than the largest dump any unit "
                                           "takes (6 banks of XL presets, %2 bytes).")
            .arg(Number(fault.count), Number(device::kLargestDumpSize));
    case LayoutFault::UnendedMessage:
        //: %1 counts the bytes of the file from 0.
        return QCoreApplication::translate("PresetLayout",
                                           "The message at byte %1 has no end (F7).")
            .arg(Number(fault.byte));
    case LayoutFault::ByteOutside:
        //: %1 counts the bytes of the file from 0.
        return QCoreApplication::translate("PresetLayout", "Byte %1 stands outside any message.")
            .arg(Number(fault.byte));
    case LayoutFault::NotPartOfPreset:
        //: %1 counts the messages of the preset from 1; %2 is the preset.
        return QCoreApplication::translate("PresetLayout",
                                           "Message %1 of %2 is no part of a preset.")
            .arg(Number(fault.messageIndex + 1), where);
    case LayoutFault::OtherModel:
        //: %1 is the preset; %2 and %3 are unit models.
        return QCoreApplication::translate(
                   "PresetLayout", "A message of %1 is for %2, the messages before it for %3.")
            .arg(where, ModelName(fault.model), ModelName(fault.modelBefore));
    case LayoutFault::NoHeaderFirst:
        //: %1 counts the presets of the file from 1.
        return QCoreApplication::translate(
                   "PresetLayout",
                   "The preset at place %1 of the file does not begin with a header "
                   "message.")
            .arg(Number(fault.presetIndex + 1));
    case LayoutFault::FooterCheckByte:
        //: %1 is the preset.
        return QCoreApplication::translate("PresetLayout",
                                           "The footer of %1 has a wrong check byte.")
            .arg(where);
    case LayoutFault::BlockCheckByte:
        //: %1 counts the data blocks of the preset from 1; %2 is the preset.
        return QCoreApplication::translate("PresetLayout",
                                           "Data block %1 of %2 has a wrong check byte.")
            .arg(Number(fault.messageIndex), where);
    case LayoutFault::HeaderSize:
        //: %1 is the preset; %2 the header message's length in bytes.
        return QCoreApplication::translate("PresetLayout",
                                           "The header message of %1 is %2 bytes long, not 12.")
            .arg(where, Number(fault.count));
    case LayoutFault::HeaderCheckByte:
        //: %1 is the preset.
        return QCoreApplication::translate("PresetLayout",
                                           "The header of %1 has a wrong check byte.")
            .arg(where);
    case LayoutFault::NoFooter:
        //: %1 is a slot such as "A003", or "the edit buffer".
        return QCoreApplication::translate("PresetLayout",
                                           "Preset %1 ends without its footer message.")
            .arg(slot);
    case LayoutFault::BlockCount:
        //: %1 is a slot such as "A003", or "the edit buffer"; %n and %2 count data blocks.
        return QCoreApplication::translate("PresetLayout",
                                           "Preset %1 has %n data blocks where %2 belong.", nullptr,
                                           Count(fault.count))
            .arg(slot, Number(fault.expected));
    case LayoutFault::PresetTooLarge:
        //: %1 is a slot such as "A003", or "the edit buffer"; %2 counts bytes.
        return QCoreApplication::translate(
                   "PresetLayout", "Preset %1 is %2 bytes long, longer than a preset of any unit.")
            .arg(slot, Number(fault.count));
    case LayoutFault::NotWhole:
        //: %1 is a slot such as "A003", or "the edit buffer".
        return QCoreApplication::translate("PresetLayout", "Preset %1 is not a whole preset.")
            .arg(slot);
    case LayoutFault::NoPreset:
        return QCoreApplication::translate("PresetLayout", "The dump holds no preset.");
    case LayoutFault::OtherDump:
        if (fault.other.kind == sysex::t_other_dump::Kind::SystemData)
            //: %1 says what the file is: the unit's system data, 128 slots.
            return QCoreApplication::translate("PresetLayout",
                                               "It is %1, no preset or bank: it goes back to the "
                                               "unit with restore --system.")
                .arg(dumpfile::OtherDumpDescription(fault.other));
        //: %1 says what the file is: a cab dump, a first-generation bank.
        return QCoreApplication::translate("PresetLayout", "It is %1.")
            .arg(dumpfile::OtherDumpDescription(fault.other));
    }
    return {};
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

QString ReceiveOutcome(const device::t_receive_outcome& outcome) {
    using device::ReceiveStop;
    switch (outcome.stop) {
    case ReceiveStop::None:
        return {};
    case ReceiveStop::ModelQuery:
        if (outcome.modelQuery == device::AskEnd::Cancelled)
            return ReceiveCancelled(outcome);
        return ModelQueryEnd(outcome.modelQuery.value_or(device::AskEnd::Unanswered),
                             outcome.heartbeatSeen, outcome.timeout, QueryFor::Receive);
    case ReceiveStop::UnknownModel:
    case ReceiveStop::BankMissing:
    case ReceiveStop::GoneWhileRequesting:
    case ReceiveStop::RequestNotTaken:
        return ReceiveQueryStop(outcome);
    case ReceiveStop::Cancelled:
    case ReceiveStop::GoneWhileCollecting:
    case ReceiveStop::InputLost:
    case ReceiveStop::OnlyOtherMessages:
    case ReceiveStop::NothingCame:
    case ReceiveStop::UnitError:
    case ReceiveStop::OtherModel:
    case ReceiveStop::TooManyBytes:
        return ReceiveFlowStop(outcome);
    default:
        return ReceiveDumpFault(outcome);
    }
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

QString OpenFault(const device::t_open_fault& fault, const FaceAdvice& advice) {
    using device::OpenFault;
    const QString node = QString::fromStdString(fault.port);
    switch (fault.kind) {
    case OpenFault::None:
        return {};
    case OpenFault::NoNode:
        //: %1 is a device node such as /dev/snd/midiC1D0.
        return QCoreApplication::translate("MidiTransport", "There is no MIDI port at %1.")
            .arg(node);
    case OpenFault::NodeBusy:
        return BusyNode(fault, advice);
    case OpenFault::NodeNotPermitted:
        //: %1 is a device node such as /dev/snd/midiC1D0; "audio" is the name of a group.
        return QCoreApplication::translate("MidiTransport",
                                           "This user may not use the MIDI port %1 (on most "
                                           "systems, members of the group \"audio\" may).")
            .arg(node);
    case OpenFault::NodeIsFolder:
        //: %1 is a path.
        return QCoreApplication::translate("MidiTransport", "%1 is a folder, not a MIDI port.")
            .arg(node);
    case OpenFault::NodeNotOpened:
        //: %1 is a device node such as /dev/snd/midiC1D0, %2 the system's description of the
        //: error.
        return QCoreApplication::translate("MidiTransport",
                                           "The MIDI port %1 could not be opened: %2.")
            .arg(node, SystemWords(fault.systemError));
    case OpenFault::NotADeviceNode:
        //: %1 is a path.
        return QCoreApplication::translate("MidiTransport",
                                           "%1 is not a device node, so it is no MIDI port.")
            .arg(node);
    case OpenFault::TerminalNotRaw:
        //: %1 is a device node, %2 the system's description of the error.
        return QCoreApplication::translate(
                   "MidiTransport",
                   "%1 is a terminal that could not be put into raw mode (%2), so it would "
                   "change the bytes of a dump: it is no MIDI port.")
            .arg(node, SystemWords(fault.systemError));
    default:
        return SequencerFault(fault);
    }
}

QString ChoiceFault(const device::t_port_choice& choice, const FaceAdvice& advice) {
    using device::ChoiceFault;
    QString listing;
    for (const std::string& line : choice.listing)
        listing += QStringLiteral("\n  ") + QString::fromStdString(line);
    switch (choice.fault) {
    case ChoiceFault::None:
        return {};
    case ChoiceFault::NotAName:
        return advice.portNotFound(QString::fromStdString(choice.given));
    case ChoiceFault::NoPort:
        return QCoreApplication::translate("MidiPort", "There is no MIDI port.");
    case ChoiceFault::NoUnitPort:
        return advice.noUnitPortNamed() + listing;
    case ChoiceFault::SeveralUnitPorts:
        return advice.severalUnitPortsNamed() + listing;
    }
    return {};
}

QString NoUsablePort(const device::t_port_choice& choice, bool unitUsbDevicePresent,
                     const FaceAdvice& advice) {
    QString message = ChoiceFault(choice, advice);
    if (choice.noneListed)
        message += u' ' + NoPortNote(unitUsbDevicePresent);
    return message.trimmed();
}

QString NoPortNote(bool unitUsbDevicePresent) {
    if (unitUsbDevicePresent) {
        return QCoreApplication::translate("MidiPort",
                                           "A USB device of the unit's maker (vendor id 2466) is "
                                           "attached but has no MIDI port.") +
               u' ' + UnitWithoutFirmwareNote();
    }
    return QCoreApplication::translate(
        "MidiPort", "Is the unit switched on and its USB cable plugged in? On Linux the unit's "
                    "USB interface also needs its firmware loaded when it is plugged in (a udev "
                    "rule that runs fxload).");
}

QString NoPortFound(bool unitUsbDevicePresent) {
    //: %1 says why there can be none.
    return QCoreApplication::translate("PortsCommand", "no MIDI port found. %1")
        .arg(NoPortNote(unitUsbDevicePresent));
}

QString NoUnitPort(const device::t_port_list& listed, bool unitUsbDevicePresent,
                   const FaceAdvice& advice) {
    if (listed.cardListError != 0)
        return ListFault(listed);
    if (listed.ports.empty())
        return NoPortNote(unitUsbDevicePresent);
    return ChoiceFault(device::ChooseUnitPort(listed.ports), advice);
}

QString ListFault(const device::t_port_list& listed) {
    //: %1 is ALSA's description of the error.
    return QCoreApplication::translate("MidiPortList", "The sound cards could not be listed: %1.")
        .arg(QString::fromStdString(device::AlsaErrorWords(listed.cardListError)));
}

QString UnitWithoutFirmwareNote() {
    //: %1 is the path where the firmware file belongs; fxload is a program's name.
    return QCoreApplication::translate(
               "UnitDiscovery",
               "The unit's USB interface (2466:0003) has no firmware yet, so the unit has no "
               "MIDI port. Take the firmware file from the maker's driver package, put it at "
               "%1, install fxload, then plug the unit in again: Kestrune's udev rule loads "
               "it.")
        .arg(QString::fromUtf8(device::kUnitFirmwarePath));
}

QString AskingAgain(const device::t_asking_again& again) {
    const QString attempt = QString::number(again.attempt);
    const QString attempts = QString::number(again.attempts);
    if (!again.bank)
        //: Some of the system data the unit sent never came; %1 of %2 is which time it is asked.
        return QCoreApplication::translate("DeviceMessages",
                                           "System data: input was lost, asking again (%1 of %2)")
            .arg(attempt, attempts);
    const QString letter = *again.bank < 0 || *again.bank >= sysex::kMostBanks
                               ? QString::number(*again.bank)
                               : QString(QChar::fromLatin1(sysex::BankLetter(*again.bank)));
    //: Some of the bank the unit sent never came; %1 is its letter, %2 of %3 which time it is
    //: asked.
    return QCoreApplication::translate("DeviceMessages",
                                       "Bank %1: input was lost, asking again (%2 of %3)")
        .arg(letter, attempt, attempts);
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

QString WithNoReplyAdvice(const QString& sentence, const FaceAdvice& advice) {
    return sentence + u' ' + advice.noReply();
}

} // namespace DeviceFaultTexts
