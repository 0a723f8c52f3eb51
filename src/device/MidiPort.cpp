/*
 * Turns a --port value, or the listed ports alone, into a t_port_choice, and tells the unit's port
 * apart from the others. ResolvePort tries these in order: a path holding '/', a listed port
 * matched by any of its names, a CLIENT:PORT address, then hw:CARD,DEVICE. Only a listed port
 * yields both a raw node and a sequencer address. ChooseUnitPort keeps the ports marked by
 * discovery or recognised by IsUnitPort, and succeeds only when exactly one remains; otherwise it
 * reports a fault with a PortLine listing. UnitUsbDevicePresent reads sysfs directly, apart from
 * any port list.
 */
#include "MidiPort.h"

#include "UnitDiscovery.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <system_error>

namespace device {

namespace {

// Converts each character through unsigned char, because std::toupper on a negative char is
// undefined; the uppercased copies make every name and vendor-id match here case-insensitive.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The unit's card and port names hold its model name, as its USB interface reports it.
bool NamesUnit(const t_midi_port& port) {
    constexpr std::string_view unitName = "AXE-FX"; // untranslated: a name matched, not shown
    // Either name is enough, and a lower-case spelling in the port matches as well.
    return Upper(port.cardName).find(unitName) != std::string::npos ||
           Upper(port.portName).find(unitName) != std::string::npos;
}

// Accepts only a whole string of decimal digits giving a non-negative int: "16" gives 16, while
// "", "16a", "+1", "-1" and a value past INT_MAX give nullopt.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0)
        return std::nullopt;
    return value;
}

std::vector<std::string> PortListing(const std::vector<t_midi_port>& ports) {
    std::vector<std::string> listing;
    for (const t_midi_port& port : ports)
        listing.push_back(PortLine(port));
    return listing;
}

} // namespace

// Card 1, device 0 gives /dev/snd/midiC1D0.
std::filesystem::path RawMidiNode(int card, int device) {
    return "/dev/snd/midiC" + std::to_string(card) + "D" + std::to_string(device);
}

// Client 16, port 0 gives "16:0", the same form that SequencerAddress parses back.
std::string AddressText(const t_sequencer_address& address) {
    return std::to_string(address.client) + ":" + std::to_string(address.port);
}

bool HasRawPort(const t_midi_port& port) {
    return !port.node.empty();
}

// Every fault path in this file leaves both node and sequencer empty, so this is false exactly
// when fault explains why.
bool Chosen(const t_port_choice& choice) {
    return choice.node || choice.sequencer;
}

namespace {

// The raw fields are copied only when the port has a node, so a sequencer-only port keeps card and
// device at -1. The sequencer address and port name are copied in every case.
t_port_choice ChoiceOf(const t_midi_port& port) {
    t_port_choice choice;
    if (HasRawPort(port)) {
        choice.node = port.node;
        choice.rawName = port.name;
        choice.card = port.card;
        choice.device = port.device;
    }
    choice.sequencer = port.sequencer;
    choice.portName = port.portName;
    return choice;
}

// Empty names are skipped, so an empty value matches no port, since an address text is never
// empty.
bool Names(const t_midi_port& port, const std::string& value) {
    return (!port.name.empty() && port.name == value) ||
           (port.sequencer && AddressText(*port.sequencer) == value) ||
           (!port.portName.empty() && port.portName == value) ||
           (!port.cardName.empty() && port.cardName == value);
}

// Splits at the first colon: "16:0" gives {16, 0}, while "16:0:1" fails because "0:1" is not a
// number.
std::optional<t_sequencer_address> SequencerAddress(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto client = Number(text.substr(0, colon));
    const auto port = Number(text.substr(colon + 1));
    if (!client || !port)
        return std::nullopt;
    return t_sequencer_address{*client, *port};
}

// "hw:1,0" gives node /dev/snd/midiC1D0 with card 1 and device 0; "hw:1" or "hw:a,0" give nullopt.
std::optional<t_port_choice> RawAddress(std::string_view text) {
    if (!text.starts_with("hw:"))
        return std::nullopt;
    // The search starts at offset 3, just past the "hw:" prefix.
    const auto comma = text.find(',', 3);
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto card = Number(text.substr(3, comma - 3));
    const auto deviceNumber = Number(text.substr(comma + 1));
    if (!card || !deviceNumber)
        return std::nullopt;
    t_port_choice choice;
    choice.node = RawMidiNode(*card, *deviceNumber);
    choice.rawName = std::string(text);
    choice.card = *card;
    choice.device = *deviceNumber;
    return choice;
}

} // namespace

t_port_choice ResolvePort(const std::string& value, const std::vector<t_midi_port>& ports) {
    // Any '/' makes the value a node path, taken unchecked and ahead of every listed name, with no
    // sequencer address, rawName or card.
    if (value.find('/') != std::string::npos) {
        t_port_choice choice;
        choice.node = value;
        return choice;
    }
    // Listed names come before the address forms, so a listed port named as hw:1,0 or 16:0 still
    // supplies both its addresses. The first matching port wins.
    for (const t_midi_port& port : ports) {
        if (Names(port, value))
            return ChoiceOf(port);
    }
    // An unlisted address gives only one side: a sequencer address without a node, or, below, a
    // raw node without a sequencer address.
    if (const auto address = SequencerAddress(value)) {
        t_port_choice choice;
        choice.sequencer = address;
        return choice;
    }
    if (auto raw = RawAddress(value))
        return *raw;
    // noneListed lets the message say the system lists no port at all, rather than only that this
    // value names none.
    t_port_choice choice;
    choice.fault = ChoiceFault::NotAName;
    choice.given = value;
    choice.noneListed = ports.empty();
    return choice;
}

// A known USB id decides alone, so a port whose id has another vendor is never the unit's,
// whatever its names say. The vendor id plus ':' prefix keeps the match to the vendor part of
// vendor:product.
bool IsUnitPort(const t_midi_port& port) {
    if (!port.usbId.empty())
        return Upper(port.usbId).starts_with(std::string(kUnitUsbVendorId) + ":");
    return NamesUnit(port);
}

t_port_choice ChooseUnitPort(const std::vector<t_midi_port>& ports) {
    std::vector<const t_midi_port*> units;
    for (const t_midi_port& port : ports) {
        // isUnit comes from discovery; the IsUnitPort test catches ports that discovery did not
        // mark.
        if (port.isUnit || IsUnitPort(port))
            units.push_back(&port);
    }
    // Exactly one candidate is chosen; none, or two and more, fall through to a fault.
    if (units.size() == 1)
        return ChoiceOf(*units.front());
    t_port_choice choice;
    choice.noneListed = ports.empty();
    // An empty system gets NoPort without a listing; otherwise the listing holds every port, not
    // only the candidates.
    if (ports.empty()) {
        choice.fault = ChoiceFault::NoPort;
    } else {
        choice.fault = units.empty() ? ChoiceFault::NoUnitPort : ChoiceFault::SeveralUnitPorts;
        choice.listing = PortListing(ports);
    }
    return choice;
}

// A port at 24:0 named hw:1,0 on card C with port P gives "24:0\thw:1,0\tC: P"; a sequencer-only
// port leaves the middle field empty.
std::string PortLine(const t_midi_port& port) {
    std::string line = (port.sequencer ? AddressText(*port.sequencer) : std::string()) + "\t" +
                       port.name + "\t" + port.cardName + ": " + port.portName;
    if (port.isUnit || IsUnitPort(port))
        line += "\tunit"; // untranslated: a record field scripts match
    return line;
}

// An unreadable directory counts as absent rather than as an error, and entries without a readable
// idVendor are skipped. Only the first whitespace-separated word of the file is compared.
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

} // namespace device
