#include "CommandLineAdvice.h"

#include <QCoreApplication>

// The translation contexts are those the sentences were first written in.

namespace {

QString NoReply() {
    return QCoreApplication::translate("SendSession",
                                       "If no reply can come (a 5-pin MIDI interface without "
                                       "its return cable), send with a pace.");
}

QString BesideRawHolder() {
    //: Follows the sentence that says who holds a raw port.
    return QCoreApplication::translate(
        "UnitDiscovery", "The sequencer road (the default) works beside it: leave out --port, or "
                         "give the port's sequencer address (CLIENT:PORT, as `kestrune-cli "
                         "ports` lists it).");
}

QString PortNotFound(const QString& given) {
    //: %1 is what was given with --port.
    return QCoreApplication::translate("MidiPort",
                                       "\"%1\" names no MIDI port: give CLIENT:PORT or "
                                       "hw:CARD,DEVICE (as `kestrune-cli ports` lists them), a "
                                       "port's name or the path of a device node.")
        .arg(given);
}

QString NoUnitPortNamed() {
    //: The list of ports follows, one a line; AXE-FX is what the unit's port names hold.
    return QCoreApplication::translate("MidiPort",
                                       "No MIDI port is named AXE-FX; choose one with --port:");
}

QString SeveralUnitPortsNamed() {
    //: The list of ports follows, one a line; AXE-FX is what the unit's port names hold.
    return QCoreApplication::translate(
        "MidiPort", "Several MIDI ports are named AXE-FX; choose one with --port:");
}

} // namespace

const DeviceFaultTexts::FaceAdvice& CommandLineAdvice() {
    static const DeviceFaultTexts::FaceAdvice advice{NoReply, BesideRawHolder, PortNotFound,
                                                     NoUnitPortNamed, SeveralUnitPortsNamed};
    return advice;
}
