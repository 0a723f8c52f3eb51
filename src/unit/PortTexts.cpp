#include "DeviceTextParts.h"

// The words for a port that could not be opened or chosen, and for a system without one.
// The translation contexts are the device layer's, where each sentence was first written, so
// that the translations made for them keep working.

namespace DeviceFaultTexts {

using namespace parts;

namespace {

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

} // namespace DeviceFaultTexts
