#include "DeviceTextParts.h"

// The words for how a receive ended.
// The translation contexts are the device layer's, where each sentence was first written, so
// that the translations made for them keep working.

namespace DeviceFaultTexts {

using namespace parts;

namespace {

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

} // namespace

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

} // namespace DeviceFaultTexts
