#include "MidiPort.h"

#include "UserText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <system_error>

namespace device {

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The unit's card and port names hold its model name, as its USB interface reports it.
bool NamesUnit(const t_midi_port& port) {
    constexpr std::string_view unitName = "AXE-FX"; // untranslated: a name matched, not shown
    return Upper(port.cardName).find(unitName) != std::string::npos ||
           Upper(port.portName).find(unitName) != std::string::npos;
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0)
        return std::nullopt;
    return value;
}

std::string PortListing(const std::vector<t_midi_port>& ports) {
    std::string listing;
    for (const t_midi_port& port : ports)
        listing += "\n  " + PortLine(port);
    return listing;
}

} // namespace

std::filesystem::path RawMidiNode(int card, int device) {
    return "/dev/snd/midiC" + std::to_string(card) + "D" + std::to_string(device);
}

t_port_choice ResolvePort(const std::string& value, const std::vector<t_midi_port>& ports) {
    t_port_choice choice;
    if (value.find('/') != std::string::npos) {
        choice.node = value;
        return choice;
    }
    for (const t_midi_port& port : ports) {
        if (port.name == value) {
            choice.node = port.node;
            choice.portName = port.portName;
            return choice;
        }
    }
    const std::string_view text(value);
    if (text.starts_with("hw:")) {
        const auto comma = text.find(',', 3);
        if (comma != std::string_view::npos) {
            const auto card = Number(text.substr(3, comma - 3));
            const auto deviceNumber = Number(text.substr(comma + 1));
            if (card && deviceNumber) {
                choice.node = RawMidiNode(*card, *deviceNumber);
                return choice;
            }
        }
    }
    //: %1 is what was given with --port.
    choice.reason =
        FillText(UserText("MidiPort", "\"%1\" names no MIDI port: give hw:CARD,DEVICE "
                                      "(as `kestrune-cli ports` lists them) or the path "
                                      "of a device node."),
                 {value});
    return choice;
}

t_port_choice ChooseUnitPort(const std::vector<t_midi_port>& ports) {
    t_port_choice choice;
    std::vector<const t_midi_port*> units;
    for (const t_midi_port& port : ports) {
        if (NamesUnit(port))
            units.push_back(&port);
    }
    if (units.size() == 1) {
        choice.node = units.front()->node;
        choice.portName = units.front()->portName;
        return choice;
    }
    if (ports.empty()) {
        choice.reason = UserText("MidiPort", "There is no MIDI port.");
    } else if (units.empty()) {
        //: The list of ports follows, one a line; AXE-FX is what the unit's port names hold.
        choice.reason =
            UserText("MidiPort", "No MIDI port is named AXE-FX; choose one with --port:") +
            PortListing(ports);
    } else {
        //: The list of ports follows, one a line; AXE-FX is what the unit's port names hold.
        choice.reason =
            UserText("MidiPort", "Several MIDI ports are named AXE-FX; choose one with --port:") +
            PortListing(ports);
    }
    return choice;
}

std::string PortLine(const t_midi_port& port) {
    return port.name + "\t" + port.cardName + ": " + port.portName;
}

bool UnitUsbDevicePresent(const std::filesystem::path& sysfsUsbDevices) {
    std::error_code error;
    std::filesystem::directory_iterator entries(sysfsUsbDevices, error);
    if (error)
        return false;
    for (const auto& entry : entries) {
        std::ifstream file(entry.path() / "idVendor");
        std::string vendor;
        if (file >> vendor && Upper(vendor) == kUnitUsbVendorId)
            return true;
    }
    return false;
}

std::string NoPortNote(bool unitUsbDevicePresent) {
    if (unitUsbDevicePresent) {
        return UserText("MidiPort",
                        "A USB device of the unit's maker (vendor id 2466) is attached but has no "
                        "MIDI port: on Linux its USB interface needs its firmware loaded when it "
                        "is plugged in (a udev rule that runs fxload). Load the firmware, then "
                        "plug the unit in again.");
    }
    return UserText("MidiPort",
                    "Is the unit switched on and its USB cable plugged in? On Linux the unit's USB "
                    "interface also needs its firmware loaded when it is plugged in (a udev rule "
                    "that runs fxload).");
}

} // namespace device
