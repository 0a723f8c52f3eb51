/*
 * Opens a connection to the unit and returns either a transport or a failure outcome. A sequencer
 * address is opened directly. Any other name is resolved to a port choice: an empty name lets
 * ChooseUnitPort pick from the system listing, and any other name goes through ResolvePort.
 * ChooseRoad then decides whether the sequencer or the raw node is used. Each open failure becomes
 * a DeviceOutcome of kind PortBusy or NoPort, with text from DeviceFaultTexts built with the
 * face's advice.
 */
#include "UnitPort.h"

#include "DeviceFaultTexts.h"
#include "device/MidiPort.h"
#include "device/MidiTransport.h"
#include "device/PortRoad.h"
#include "device/UnitDiscovery.h"
#include "device/alsa/MidiPortList.h"
#include "device/alsa/SequencerTransport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Kind = DeviceOutcome::Kind;

// The chosen port's sequencer address, where the listing knows one.
std::optional<std::string> SequencerAddressOf(const device::t_port_choice& choice) {
    // Without a sequencer entry in the choice, ChooseRoad gets no address and can only take the
    // raw node.
    if (!choice.sequencer)
        return std::nullopt;
    return device::AddressText(*choice.sequencer);
}

std::optional<device::t_road> RoadOf(const std::string& name, const device::t_port_choice& choice) {
    // ChooseRoad is also told whether the sequencer node exists on this system; when it finds no
    // road, it returns none.
    return device::ChooseRoad(name, choice.node, SequencerAddressOf(choice),
                              std::filesystem::exists(device::kSequencerNode));
}

UnitPortOpened Refused(Kind kind, const QString& path, const device::t_open_fault& fault,
                       const DeviceFaultTexts::FaceAdvice& advice) {
    UnitPortOpened opened;
    opened.failure = DeviceOutcome::Of(kind, path, DeviceFaultTexts::OpenFault(fault, advice));
    return opened;
}

UnitPortOpened OpenRaw(const std::filesystem::path& node, const QString& path,
                       const DeviceFaultTexts::FaceAdvice& advice) {
    device::t_port_open open = device::OpenMidiPort(node);
    // A busy port maps to PortBusy and every other open error maps to NoPort.
    if (open.error != device::PortOpenError::None)
        return Refused(open.error == device::PortOpenError::Busy ? Kind::PortBusy : Kind::NoPort,
                       path, open.fault, advice);
    UnitPortOpened opened;
    // The opened raw port is moved into a MidiTransport, which owns it from then on.
    opened.transport = std::make_unique<device::MidiTransport>(std::move(open.port));
    opened.port = node.string();
    return opened;
}

UnitPortOpened OpenSequencer(const std::string& address, const QString& path,
                             const DeviceFaultTexts::FaceAdvice& advice) {
    device::t_sequencer_open open = device::OpenSequencerPort(address);
    if (open.error != device::PortOpenError::None)
        return Refused(open.error == device::PortOpenError::Busy ? Kind::PortBusy : Kind::NoPort,
                       path, open.fault, advice);
    UnitPortOpened opened;
    opened.transport = std::move(open.port);
    opened.sequencerRoad = true;
    opened.port = address;
    return opened;
}

} // namespace

UnitPortOpened OpenUnitPort(const QString& value, const QString& path,
                            const DeviceFaultTexts::FaceAdvice& advice) {
    const std::string name = value.toStdString();
    // A sequencer address needs no listing: the sequencer itself resolves it.
    if (device::IsSequencerAddress(name))
        return OpenSequencer(name, path, advice);
    // A node path is taken as it is; only names need the system's listing.
    std::vector<device::t_midi_port> ports;
    // A name containing a slash is taken as a node path, so the listing is skipped and ports stays
    // empty for ResolvePort.
    if (name.find('/') == std::string::npos)
        ports = device::ListMidiPorts().ports;
    const device::t_port_choice choice =
        name.empty() ? device::ChooseUnitPort(ports) : device::ResolvePort(name, ports);
    const std::optional<device::t_road> road = RoadOf(name, choice);
    if (!road) {
        // The message also reflects whether the unit's USB device is present at all.
        const QString message =
            DeviceFaultTexts::NoUsablePort(choice, device::UnitUsbDevicePresent(), advice);
        UnitPortOpened opened;
        opened.failure = DeviceOutcome::Of(Kind::NoPort, path, message);
        return opened;
    }
    // The sequencer road opens the chosen address; otherwise the raw node is opened.
    return road->road == device::Road::Sequencer
               ? OpenSequencer(road->sequencerAddress, path, advice)
               : OpenRaw(road->node, path, advice);
}
