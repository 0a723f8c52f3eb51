/*
 * Reads kernel text files below a caller-given root to tag the unit's MIDI ports by USB id, to
 * find the process holding a raw MIDI device, to build a busy-open fault, and to tell whether a
 * unit still waiting for firmware is on USB. An unreadable or missing file gives "" or none
 * instead of an error, so each lookup degrades to "not found". Ids are lowercased before they are
 * used.
 */
#include "UnitDiscovery.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <regex>
#include <system_error>

namespace device {

namespace {

std::string Trimmed(std::string text) {
    // Characters are taken as unsigned char, because std::isspace on a negative char is undefined.
    // A string of spaces only trims to "".
    const auto notSpace = [](unsigned char c) { return std::isspace(c) == 0; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

std::string Lower(std::string text) {
    // Cast through unsigned char for the same reason as in Trimmed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The first line of a small kernel file, trimmed; "" when it cannot be read.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    // A file that failed to open makes getline fail too, which gives "".
    if (!std::getline(in, line))
        return "";
    return Trimmed(line);
}

std::filesystem::path CardFolder(int card, const std::filesystem::path& root) {
    // For example, card 1 under root "/" is /proc/asound/card1.
    return root / "proc" / "asound" / ("card" + std::to_string(card));
}

std::optional<int> OwnerPid(const std::string& line) {
    constexpr std::string_view label = "Owner PID"; // untranslated: the kernel's own label
    // The trimmed line must begin with the label, and all text after its first colon, once
    // trimmed, must parse as a positive int. "Owner PID : 1234" gives 1234, while "Owner PID: 12x"
    // and "Owner PID: 0" give none.
    if (Trimmed(line).rfind(label, 0) != 0)
        return std::nullopt;
    const auto colon = line.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string digits = Trimmed(line.substr(colon + 1));
    int pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

std::string RawName(int card, int deviceNumber) {
    // For example, card 1, device 0 gives "hw:1,0".
    return "hw:" + std::to_string(card) + "," + std::to_string(deviceNumber);
}

} // namespace

std::string CardUsbId(int card, const std::filesystem::path& root) {
    return Lower(FirstLine(CardFolder(card, root) / "usbid"));
}

void MarkUnitPorts(std::vector<t_midi_port>& ports, const std::filesystem::path& root) {
    for (t_midi_port& port : ports) {
        // A port with a negative card keeps its usbId, but isUnit is worked out again for every
        // port.
        if (port.card >= 0)
            port.usbId = CardUsbId(port.card, root);
        port.isUnit = IsUnitPort(port);
    }
}

std::optional<t_port_holder> RawPortHolder(int card, int device,
                                           const std::filesystem::path& root) {
    std::ifstream in(CardFolder(card, root) / ("midi" + std::to_string(device)));
    std::string line;
    // Only the first line holding an owner counts. The holder's program is "" when its comm file
    // cannot be read, yet the pid is still returned.
    while (std::getline(in, line)) {
        if (const auto pid = OwnerPid(line)) {
            t_port_holder holder;
            holder.pid = *pid;
            holder.program = FirstLine(root / "proc" / std::to_string(*pid) / "comm");
            return holder;
        }
    }
    return std::nullopt;
}

std::optional<t_raw_holder> HolderBehindSequencerPort(const std::string& address,
                                                      const std::vector<t_midi_port>& ports,
                                                      const std::filesystem::path& root) {
    // The first listed port matching the address and having a raw device is used.
    const auto port = std::find_if(ports.begin(), ports.end(), [&](const t_midi_port& each) {
        return each.sequencer && AddressText(*each.sequencer) == address && HasRawPort(each);
    });
    if (port == ports.end())
        return std::nullopt;
    const auto holder = RawPortHolder(port->card, port->device, root);
    if (!holder)
        return std::nullopt;
    return t_raw_holder{RawName(port->card, port->device), *holder};
}

std::optional<std::pair<int, int>> RawNodeNumbers(const std::filesystem::path& node) {
    // The name must match whole, and at most four digits each keeps std::stoi within int range.
    // The parent must be exactly /dev/snd, not a path below root. For example, /dev/snd/midiC1D0
    // gives (1, 0).
    static const std::regex pattern("midiC([0-9]{1,4})D([0-9]{1,4})");
    std::smatch match;
    const std::string name = node.filename().string();
    if (node.parent_path() != "/dev/snd" || !std::regex_match(name, match, pattern))
        return std::nullopt;
    return std::pair{std::stoi(match[1].str()), std::stoi(match[2].str())};
}

t_open_fault BusyNodeFault(const std::filesystem::path& node, const std::filesystem::path& root) {
    t_open_fault fault;
    // The fault is NodeBusy with EBUSY for any path. The hw name and holder are added only for a
    // raw node, and the holder may still be none.
    fault.kind = OpenFault::NodeBusy;
    fault.port = node.string();
    fault.systemError = EBUSY;
    if (const auto numbers = RawNodeNumbers(node)) {
        fault.rawName = RawName(numbers->first, numbers->second);
        fault.holder = RawPortHolder(numbers->first, numbers->second, root);
    }
    return fault;
}

bool UnitWithoutFirmwarePresent(const std::filesystem::path& root) {
    std::error_code error;
    std::filesystem::directory_iterator entries(root / "sys" / "bus" / "usb" / "devices", error);
    // An unreadable devices folder means false. Each entry's idVendor and idProduct are lowercased
    // before they are compared.
    if (error)
        return false;
    for (const auto& entry : entries) {
        if (Lower(FirstLine(entry.path() / "idVendor")) == kUnitUsbVendorId &&
            Lower(FirstLine(entry.path() / "idProduct")) == kUnitWithoutFirmwareProductId)
            return true;
    }
    return false;
}

} // namespace device
