#include "UnitPorts.h"

#include "AppAdvice.h"
#include "device/PortRoad.h"
#include "device/UnitDiscovery.h"
#include "unit/DeviceFaultTexts.h"

#include <QCoreApplication>
#include <filesystem>
#include <unistd.h>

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
            .arg(DeviceFaultTexts::NoUnitPort(listed, device::UnitUsbDevicePresent(), AppAdvice()));
    }
    const QString address = !choice.rawName.empty()
                                ? QString::fromStdString(choice.rawName)
                                : QString::fromStdString(device::AddressText(*choice.sequencer));
    //: The Device menu's first line: %1 is the unit's name as its port gives it, %2 the port.
    const QString presence = QCoreApplication::translate("UnitPorts", "%1 on %2")
                                 .arg(CardNameOf(listed, choice), address);
    const std::optional<device::t_port_holder> holder = OtherHolder(choice);
    if (!holder.has_value()) {
        return presence;
    }
    if (holder->program.empty()) {
        //: %1 is the unit and its port ("AXE-FX II on hw:1,0"), %2 a process id.
        return QCoreApplication::translate("UnitPorts", "%1, in use by process %2")
            .arg(presence, QString::number(holder->pid));
    }
    //: %1 is the unit and its port ("AXE-FX II on hw:1,0"), %2 a program, %3 its process id.
    return QCoreApplication::translate("UnitPorts", "%1, in use by %2 (process %3)")
        .arg(presence, QString::fromStdString(holder->program), QString::number(holder->pid));
}

// Only a raw open is kept out by another program holding the port: on the sequencer road the
// kernel shares the device among its subscribers, and the owner it lists says nothing then.
std::optional<device::t_port_holder>
UnitPorts::OtherHolder(const device::t_port_choice& choice) const {
    if (choice.card < 0 || UsesSequencer(choice)) {
        return std::nullopt;
    }
    std::optional<device::t_port_holder> holder =
        device::RawPortHolder(choice.card, choice.device, m_systemRoot);
    if (holder.has_value() && holder->pid == static_cast<int>(::getpid())) {
        return std::nullopt;
    }
    return holder;
}

bool UnitPorts::UsesSequencer(const device::t_port_choice& choice) {
    return choice.sequencer.has_value() && std::filesystem::exists(device::kSequencerNode);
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
    if (UsesSequencer(choice)) {
        return QString::fromStdString(device::AddressText(*choice.sequencer));
    }
    return QString::fromStdString(choice.node->string());
}

QString UnitPorts::NoPortText() const {
    return DeviceFaultTexts::NoUnitPort(List(), device::UnitUsbDevicePresent(), AppAdvice());
}
