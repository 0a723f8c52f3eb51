#include "CabFaultTexts.h"

#include "DeviceFaultTexts.h"

#include <QCoreApplication>

namespace CabFaultTexts {

namespace {

QString Ms(device::Milliseconds time) {
    return QString::number(time.count());
}

// "the header", "data message 5" (counting from 1) or "the footer".
QString CabMessageName(size_t messageIndex) {
    if (messageIndex == 0)
        return QCoreApplication::translate("CabSession", "the header");
    if (messageIndex > sysex::kCabDataMessages)
        return QCoreApplication::translate("CabSession", "the footer");
    //: %1 counts the cab's data messages from 1 to 64.
    return QCoreApplication::translate("CabSession", "data message %1").arg(messageIndex);
}

// The model query's end, worded as a send's or a receive's is.
QString ModelQueryEnd(const device::t_cab_outcome& outcome, DeviceFaultTexts::QueryFor asking) {
    return DeviceFaultTexts::ModelQueryEnd(outcome.modelQuery.value_or(device::AskEnd::Unanswered),
                                           outcome.heartbeatSeen, outcome.timeout, asking);
}

// How a cab's message ended unconfirmed, `message` naming it; `nothingStored` follows.
QString UnconfirmedMessage(const device::t_cab_outcome& outcome, device::MessageEnd end,
                           const QString& message, const QString& nothingStored) {
    using device::MessageEnd;
    switch (end) {
    case MessageEnd::Confirmed:
        return {};
    case MessageEnd::CancelledWriting:
    case MessageEnd::CancelledAwaiting:
    case MessageEnd::CancelledPacing:
        //: %1 names a message of the cab ("data message 5"), %2 says the cab is not whole.
        return QCoreApplication::translate("CabSession", "Stopped on request at %1. %2")
            .arg(message, nothingStored);
    case MessageEnd::GoneWhileSending:
    case MessageEnd::GoneWhileAwaiting:
    case MessageEnd::GoneAfter:
        //: %1 names a message of the cab, %2 says the cab is not whole.
        return QCoreApplication::translate("CabSession",
                                           "The MIDI port went away at %1 of the cab. %2")
            .arg(message, nothingStored);
    case MessageEnd::NotTaken:
        //: %1 is a time in milliseconds, %2 names a message, %3 says the cab is not whole.
        return QCoreApplication::translate("CabSession",
                                           "The MIDI port took no byte in %1 ms at %2 of the "
                                           "cab. %3")
            .arg(Ms(outcome.timeout), message, nothingStored);
    case MessageEnd::Unreplied:
        //: %1 is a time in milliseconds, %2 names a message, %3 says the cab is not whole.
        return QCoreApplication::translate("CabSession",
                                           "The unit did not confirm %2 of the cab within %1 ms. "
                                           "%3")
            .arg(Ms(outcome.timeout), message, nothingStored);
    case MessageEnd::UnitError:
        //: %1 names a message, %2 the unit's error, %3 says the cab is not whole.
        return QCoreApplication::translate("CabSession",
                                           "The unit answered %1 of the cab with %2. %3")
            .arg(message, DeviceFaultTexts::ErrorCode(outcome.lastMessage.errorCode),
                 nothingStored);
    case MessageEnd::InputLost:
        //: %1 names a message, %2 says the cab is not whole.
        return QCoreApplication::translate("CabSession",
                                           "The MIDI port's input overflowed at %1 of the cab, "
                                           "so its reply may have been lost. %2")
            .arg(message, nothingStored);
    case MessageEnd::Flooded:
        //: %1 names a message, %2 says the cab is not whole.
        return QCoreApplication::translate("CabSession",
                                           "The MIDI port flooded its input without a reply to "
                                           "%1 of the cab. %2")
            .arg(message, nothingStored);
    }
    return {};
}

} // namespace

QString PlaceName(const sysex::t_cab_place& place) {
    using Kind = sysex::t_cab_place::Kind;
    switch (place.kind) {
    case Kind::UserCab:
        return QCoreApplication::translate("DumpFile", "user cab %1").arg(place.number);
    case Kind::Scratchpad:
        return QCoreApplication::translate("DumpFile", "scratchpad %1").arg(place.number);
    case Kind::CurrentSlot:
        return QCoreApplication::translate("DumpFile", "the current cab slot");
    case Kind::Unknown:
        break;
    }
    return QCoreApplication::translate("CabSession", "no slot the unit has");
}

QString CheckFault(const sysex::t_cab_check& check) {
    using sysex::CabFault;
    const QString message = CabMessageName(check.messageIndex);
    switch (check.fault) {
    case CabFault::None:
        return {};
    case CabFault::NotMessages:
        return QCoreApplication::translate("CabSession",
                                           "It is no whole cab dump: a message is cut off or a "
                                           "byte stands outside the messages.");
    case CabFault::NoCabHeader:
        return QCoreApplication::translate("CabSession",
                                           "It is no cab dump: it does not begin with a cab's "
                                           "header.");
    case CabFault::WrongCount:
        //: %1 counts the messages, %2 is the number a cab has (66).
        return QCoreApplication::translate("CabSession",
                                           "It is no whole cab dump: a cab has %2 messages, not "
                                           "%1.")
            .arg(QString::number(check.messageIndex), QString::number(sysex::kCabMessages));
    case CabFault::WrongMessage:
        //: %1 names a message of the cab ("data message 5").
        return QCoreApplication::translate("CabSession",
                                           "It is no whole cab dump: %1 is not the message due "
                                           "there.")
            .arg(message);
    case CabFault::OtherModel:
        //: %1 names a message of the cab ("data message 5").
        return QCoreApplication::translate("CabSession",
                                           "It is no whole cab dump: %1 is for another model "
                                           "than its header.")
            .arg(message);
    case CabFault::WrongCheckByte:
        //: %1 names a message of the cab ("data message 5").
        return QCoreApplication::translate("CabSession", "The check byte of %1 is wrong.")
            .arg(message);
    case CabFault::WrongFooter:
        return QCoreApplication::translate("CabSession",
                                           "The footer's checksum does not match the cab's "
                                           "samples.");
    }
    return {};
}

QString ReceiveStop(const device::t_cab_outcome& outcome) {
    using device::CabStop;
    const QString cab = PlaceName({sysex::t_cab_place::Kind::UserCab, outcome.cab});
    switch (outcome.stop) {
    case CabStop::None:
        return {};
    case CabStop::ModelQuery:
        if (outcome.modelQuery == device::AskEnd::Cancelled)
            return QCoreApplication::translate("CabSession", "Stopped on request.");
        return ModelQueryEnd(outcome, DeviceFaultTexts::QueryFor::Receive);
    case CabStop::UnknownModel:
        return DeviceFaultTexts::UnknownModelNoDump(outcome.unitModel.value_or(0));
    case CabStop::NoSuchCab:
        //: %1 is the unit's model, %2 "user cab 101", %3 how many it has.
        return QCoreApplication::translate("CabSession",
                                           "The unit (%1) has no %2: its user cabs are 1 to %3.")
            .arg(DeviceFaultTexts::ModelName(outcome.unitModel.value_or(0)), cab,
                 QString::number(sysex::UserCabCount(outcome.unitModel.value_or(0))));
    case CabStop::Cancelled:
        return QCoreApplication::translate("CabSession", "Stopped on request.");
    case CabStop::GoneWhileRequesting:
        return QCoreApplication::translate("CabSession",
                                           "The MIDI port went away while the cab was asked for.");
    case CabStop::RequestNotTaken:
        //: %1 is a time in milliseconds.
        return QCoreApplication::translate("CabSession",
                                           "The MIDI port took no byte of the request in %1 ms.")
            .arg(Ms(outcome.timeout));
    case CabStop::RequestRefused:
        //: %1 is "user cab 6", %2 the unit's error ("error 05 (...)").
        return QCoreApplication::translate("CabSession",
                                           "The unit refused the request for %1 with %2.")
            .arg(cab, DeviceFaultTexts::ErrorCode(outcome.errorCode));
    case CabStop::NothingCame:
        //: %1 is "user cab 6", %2 a time in milliseconds.
        return QCoreApplication::translate("CabSession",
                                           "The unit sent nothing of %1 within %2 ms of the "
                                           "request (function 19): it may not give its cabs "
                                           "back.")
            .arg(cab, Ms(outcome.silence));
    case CabStop::CutOff:
        //: %1 is "user cab 6", %2 counts the messages that came, of %3.
        return QCoreApplication::translate("CabSession",
                                           "The unit's answer for %1 was cut off after %2 of its "
                                           "%3 messages.")
            .arg(cab, QString::number(outcome.messageIndex), QString::number(sysex::kCabMessages));
    case CabStop::InputLost:
        return QCoreApplication::translate("CabSession",
                                           "The MIDI port's input overflowed: bytes of the cab "
                                           "were lost.");
    case CabStop::NotWhole:
        //: %1 is "user cab 6", %2 what is wrong with it.
        return QCoreApplication::translate("CabSession",
                                           "The unit's answer for %1 did not come whole: %2")
            .arg(cab, CheckFault(outcome.check));
    case CabStop::WrongPlace:
        //: %1 is "user cab 6", %2 where the answer's header sends it.
        return QCoreApplication::translate("CabSession",
                                           "The unit answered the request for %1 with a cab "
                                           "for %2.")
            .arg(cab, PlaceName(outcome.answeredPlace));
    case CabStop::OtherModelCame:
        //: %1 is "user cab 6", %2 and %3 unit models.
        return QCoreApplication::translate("CabSession",
                                           "The unit's answer for %1 is a cab for %2, but the "
                                           "unit is %3.")
            .arg(cab, DeviceFaultTexts::ModelName(outcome.cabModel),
                 DeviceFaultTexts::ModelName(outcome.unitModel.value_or(0)));
    default:
        break;
    }
    return SendStop(outcome);
}

QString SendStop(const device::t_cab_outcome& outcome) {
    using device::CabStop;
    const QString message = CabMessageName(outcome.messageIndex);
    const QString nothingStored =
        QCoreApplication::translate("CabSession", "The unit did not take the cab whole.");
    switch (outcome.stop) {
    case CabStop::None:
        return {};
    case CabStop::UnknownModel:
        //: %1 is the model, e.g. "model 0x12".
        return QCoreApplication::translate("CabSession",
                                           "The unit answered the model query as %1, a model "
                                           "Kestrune does not know. Nothing was sent.")
            .arg(DeviceFaultTexts::ModelName(outcome.unitModel.value_or(0)));
    case CabStop::OtherFamily:
        //: %1 is the cab's model, %2 the unit's.
        return QCoreApplication::translate("CabSession",
                                           "The cab is for %1, but the unit is %2, whose cabs "
                                           "are laid out otherwise. Nothing was sent.")
            .arg(DeviceFaultTexts::ModelName(outcome.cabModel),
                 DeviceFaultTexts::ModelName(outcome.unitModel.value_or(0)));
    case CabStop::OtherModel:
        //: %1 is the cab's model, %2 the unit's.
        return QCoreApplication::translate("CabSession",
                                           "The cab was made on the %1, but the unit is the %2. "
                                           "Nothing was sent.")
            .arg(DeviceFaultTexts::ModelName(outcome.cabModel),
                 DeviceFaultTexts::ModelName(outcome.unitModel.value_or(0)));
    case CabStop::NotWhole:
        //: %1 says what is wrong with the cab.
        return QCoreApplication::translate("CabSession", "%1 Nothing was sent.")
            .arg(CheckFault(outcome.check));
    case CabStop::ModelQuery:
        if (outcome.modelQuery == device::AskEnd::Cancelled)
            return UnconfirmedMessage(outcome, device::MessageEnd::CancelledWriting, message,
                                      nothingStored);
        return ModelQueryEnd(outcome, DeviceFaultTexts::QueryFor::Send);
    case CabStop::Cancelled:
        return UnconfirmedMessage(outcome, device::MessageEnd::CancelledWriting, message,
                                  nothingStored);
    case CabStop::Message:
        return UnconfirmedMessage(outcome, outcome.lastMessage.end, message, nothingStored);
    case CabStop::InputLost:
        return UnconfirmedMessage(outcome, device::MessageEnd::InputLost, message, nothingStored);
    default:
        break;
    }
    return ReceiveStop(outcome);
}

} // namespace CabFaultTexts
