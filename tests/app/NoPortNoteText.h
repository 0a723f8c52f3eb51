// The note the app gives when no MIDI port is found, as the user reads it: this machine either
// has the unit's USB device attached without its firmware, or has nothing of the unit's.
#pragma once

#include "device/MidiPort.h"

#include <QString>

inline QString NoPortNoteText() {
    if (device::UnitUsbDevicePresent())
        return QStringLiteral(
            "A USB device of the unit's maker (vendor id 2466) is attached but has no MIDI port. "
            "The unit's USB interface (2466:0003) has no firmware yet, so the unit has no MIDI "
            "port. Take the firmware file from the maker's driver package, put it at "
            "/lib/firmware/kestrune/axefx2load.hex, install fxload, then plug the unit in again: "
            "Kestrune's udev rule loads it.");
    return QStringLiteral("Is the unit switched on and its USB cable plugged in? On Linux the "
                          "unit's USB interface also needs its firmware loaded when it is plugged "
                          "in (a udev rule that runs fxload).");
}
