#include "UnitPorts.h"

#include "device/PortRoad.h"
#include "document/DeviceFaultTexts.h"

#include <QCoreApplication>
#include <filesystem>

UnitPorts::UnitPorts() : m_lister(&device::ListMidiPorts) {}

UnitPorts::UnitPorts(Lister lister) : m_lister(std::move(lister)) {}

namespace {

device::t_port_choice ChoiceOf(const device::t_port_list& listed,
                               const std::optional<std::string>& chosen) {
    device::t_port_choice choice;
    if (chosen.has_value()) {
        choice = device::ResolvePort(*chosen, listed.ports);
    }
    // A chosen port that went away (unplugged) gives way to the unit rule.
    if (!choice.node.has_value() && !choice.sequencer.has_value()) {
        choice = device::ChooseUnitPort(listed.ports);
    }
    return choice;
}

// The port's card as the listing names it, for the menu.
QString CardNameOf(const device::t_port_list& listed, const device::t_port_choice& choice) {
    for (const device::t_midi_port& port : listed.ports) {
        if ((choice.node && port.node == *choice.node) ||
            (choice.sequencer && port.sequencer == choice.sequencer))
            return QString::fromStdString(port.cardName);
    }
    return QString::fromStdString(choice.portName);
}

} // namespace

QString UnitPorts::PresenceText() const {
    const device::t_port_list listed = List();
    const device::t_port_choice choice = ChoiceOf(listed, m_chosen);
    if (!choice.node.has_value() && !choice.sequencer.has_value()) {
        //: The Device menu's first line; %1 says why no unit can be reached.
        return QCoreApplication::translate("UnitPorts", "No unit connected: %1")
            .arg(DeviceFaultTexts::NoUnitPort(listed, device::UnitUsbDevicePresent()));
    }
    const QString address = !choice.rawName.empty()
                                ? QString::fromStdString(choice.rawName)
                                : QString::fromStdString(device::AddressText(*choice.sequencer));
    //: The Device menu's first line: %1 is the unit's name as its port gives it, %2 the port.
    return QCoreApplication::translate("UnitPorts", "%1 on %2")
        .arg(CardNameOf(listed, choice), address);
}

std::optional<QString> UnitPorts::UnitPort() const {
    const device::t_port_list listed = List();
    device::t_port_choice choice;
    if (m_chosen.has_value()) {
        choice = device::ResolvePort(*m_chosen, listed.ports);
    }
    // A chosen port that went away (unplugged) gives way to the unit rule.
    if (!choice.node.has_value()) {
        choice = device::ChooseUnitPort(listed.ports);
    }
    if (!choice.node.has_value()) {
        return std::nullopt;
    }
    // The sequencer road where the system has one, as on the command line: it works beside a
    // sound server that holds the raw port.
    if (choice.sequencer.has_value() && std::filesystem::exists(device::kSequencerNode)) {
        return QString::fromStdString(device::AddressText(*choice.sequencer));
    }
    return QString::fromStdString(choice.node->string());
}

QString UnitPorts::NoPortText() const {
    return DeviceFaultTexts::NoUnitPort(List(), device::UnitUsbDevicePresent());
}
