/*
 * Chooses between the ALSA sequencer and the raw device node for a port, from the text of the
 * --port value and the addresses found for it. The two text tests check shape only, meaning
 * all-digit fields, not whether any port exists.
 */
#include "PortRoad.h"

#include <algorithm>
#include <cctype>

namespace device {

namespace {

// Rejecting empty text keeps ":0" and "16:" from passing as addresses.
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

} // namespace

bool IsSequencerAddress(const std::string& value) {
    // Splits at the first colon, so "16:0:1" fails because "0:1" holds a non-digit.
    const size_t colon = value.find(':');
    return colon != std::string::npos && AllDigits(value.substr(0, colon)) &&
           AllDigits(value.substr(colon + 1));
}

bool NamesRawPort(const std::string& value) {
    if (value.find('/') != std::string::npos)
        return true;
    if (value.rfind("hw:", 0) != 0)
        return false;
    const std::string numbers = value.substr(3);
    const size_t comma = numbers.find(',');
    return comma != std::string::npos && AllDigits(numbers.substr(0, comma)) &&
           AllDigits(numbers.substr(comma + 1));
}

std::optional<t_road> ChooseRoad(const std::string& value,
                                 const std::optional<std::filesystem::path>& node,
                                 const std::optional<std::string>& sequencerAddress,
                                 bool sequencerPresent) {
    // A typed CLIENT:PORT is used as typed, even without the sequencer node and whatever the found
    // addresses are.
    if (IsSequencerAddress(value))
        return t_road{Road::Sequencer, {}, value};
    // "hw:1,0" with both addresses gives Raw; "" with both addresses and the sequencer present
    // gives Sequencer; without the sequencer, the node wins.
    const bool rawFirst = NamesRawPort(value) || !sequencerPresent;
    if (node && (rawFirst || !sequencerAddress))
        return t_road{Road::Raw, *node, {}};
    if (sequencerAddress)
        return t_road{Road::Sequencer, {}, *sequencerAddress};
    return std::nullopt;
}

} // namespace device
