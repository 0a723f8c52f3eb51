#include "AppAdvice.h"

#include <QCoreApplication>

// The translation contexts are those the sentences were first written in.

namespace {

QString NoReply() {
    return QCoreApplication::translate(
        "SendSession", "If no reply can come (a 5-pin MIDI interface without its return cable), "
                       "connect the unit's MIDI OUT to the interface's MIDI IN as well: Kestrune "
                       "sends only where the unit confirms each message.");
}

QString BesideRawHolder() {
    //: Follows the sentence that says who holds a raw port.
    return QCoreApplication::translate(
        "UnitDiscovery", "Where the system has the ALSA sequencer, Kestrune talks to the unit "
                         "through it, beside the program that holds the raw port.");
}

QString PortNotFound(const QString& given) {
    //: %1 is the port chosen in Device > Ports...
    return QCoreApplication::translate("MidiPort",
                                       "The port \"%1\" is not there any more; choose the unit's "
                                       "port in Device > Ports...")
        .arg(given);
}

QString NoUnitPortNamed() {
    //: The list of ports follows, one a line; AXE-FX is what the unit's port names hold.
    return QCoreApplication::translate("MidiPort",
                                       "No MIDI port is named AXE-FX; choose the unit's port in "
                                       "Device > Ports... The ports are:");
}

QString SeveralUnitPortsNamed() {
    //: The list of ports follows, one a line; AXE-FX is what the unit's port names hold.
    return QCoreApplication::translate("MidiPort",
                                       "Several MIDI ports are named AXE-FX; choose the unit's in "
                                       "Device > Ports... The ports are:");
}

} // namespace

const DeviceFaultTexts::FaceAdvice& AppAdvice() {
    static const DeviceFaultTexts::FaceAdvice advice{NoReply, BesideRawHolder, PortNotFound,
                                                     NoUnitPortNamed, SeveralUnitPortsNamed};
    return advice;
}
