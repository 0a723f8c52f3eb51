#include "UnitPorts.h"

#include "document/DeviceFaultTexts.h"

UnitPorts::UnitPorts() : m_lister(&device::ListMidiPorts) {}

UnitPorts::UnitPorts(Lister lister) : m_lister(std::move(lister)) {}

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
    return QString::fromStdString(choice.node->string());
}

QString UnitPorts::NoPortText() const {
    return DeviceFaultTexts::NoUnitPort(List(), device::UnitUsbDevicePresent());
}
