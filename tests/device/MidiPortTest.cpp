/*
 * Tests how MIDI ports are chosen and named: picking the unit's port from a listing, turning a
 * --port value into a device node, finding the unit's USB device in a sysfs tree, and reading the
 * live ALSA port list. Listings are built by hand with Port, so only ListMidiPorts touches the
 * machine, and its test passes with or without a sound card.
 */
#include "device/MidiPort.h"
#include "device/alsa/MidiPortList.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

using device::ChoiceFault;
using device::t_midi_port;

// Builds a raw MIDI port as the ALSA listing names it: "hw:card,device", the node RawMidiNode
// gives for the same pair, and no sequencer side.
t_midi_port Port(int card, int deviceNumber, const std::string& cardName,
                 const std::string& portName) {
    return {"hw:" + std::to_string(card) + "," + std::to_string(deviceNumber),
            cardName,
            portName,
            device::RawMidiNode(card, deviceNumber),
            card,
            deviceNumber,
            std::nullopt,
            "",
            false};
}

// kUnit and kLowerCaseUnit both name the unit, one in lower case, so a listing holding both has
// two candidates.
const t_midi_port kUnit = Port(1, 0, "AXE-FX II", "AXE-FX II MIDI 1");
const t_midi_port kKeyboard = Port(2, 0, "Keystation", "Keystation MIDI 1");
const t_midi_port kLowerCaseUnit = Port(3, 1, "USB Audio", "axe-fx ii midi 2");

// The unit's port is found by name in any case and must be the only such port. On NoUnitPort or
// SeveralUnitPorts the listing gives one tab-led line per port, hw name then "card: port", with a
// trailing unit mark on matches. There is no listing on success or with no ports, and noneListed
// is set only when there are no ports.
TEST(ChooseUnitPort, TakesTheOnePortThatNamesTheUnit) {
    struct ChoiceCase {
        const char* name;
        std::vector<t_midi_port> ports;
        std::optional<std::filesystem::path> node;
        ChoiceFault fault;
        std::vector<std::string> listing;
    };
    // clang-format off
    const ChoiceCase cases[] = {
        {"no_port",          {},                                {},                  ChoiceFault::NoPort,           {}},
        {"the_unit_alone",   {kUnit},                           kUnit.node,          ChoiceFault::None,             {}},
        {"unit_and_other",   {kKeyboard, kUnit},                kUnit.node,          ChoiceFault::None,             {}},
        {"any_case",         {kKeyboard, kLowerCaseUnit},       kLowerCaseUnit.node, ChoiceFault::None,             {}},
        {"none_named",       {kKeyboard},                       {},                  ChoiceFault::NoUnitPort,       {"\thw:2,0\tKeystation: Keystation MIDI 1"}},
        {"two_named",        {kUnit, kLowerCaseUnit},           {},                  ChoiceFault::SeveralUnitPorts, {"\thw:1,0\tAXE-FX II: AXE-FX II MIDI 1\tunit", "\thw:3,1\tUSB Audio: axe-fx ii midi 2\tunit"}},
    };
    // clang-format on
    for (const ChoiceCase& row : cases) {
        SCOPED_TRACE(row.name);
        const device::t_port_choice choice = device::ChooseUnitPort(row.ports);
        EXPECT_EQ(choice.node, row.node);
        EXPECT_EQ(choice.fault, row.fault);
        EXPECT_EQ(choice.listing, row.listing);
        EXPECT_EQ(choice.noneListed, row.ports.empty());
    }
}

// "hw:card,device" with decimal numbers becomes /dev/snd/midiC<card>D<device>, so hw:12,3 gives
// midiC12D3, and a value with a slash is taken as a path. A missing device number, letters,
// trailing characters, a minus sign, a bare name or an empty string give no node and a fault. The
// listing passed here is empty, so nothing can match by name.
TEST(ResolvePort, TakesHwNamesListedNamesAndPaths) {
    struct ResolveCase {
        const char* value;
        std::optional<std::filesystem::path> node;
    };
    // clang-format off
    const ResolveCase cases[] = {
        {"hw:1,0",            "/dev/snd/midiC1D0"},
        {"hw:12,3",           "/dev/snd/midiC12D3"},
        {"/dev/pts/7",        "/dev/pts/7"},
        {"./midi",            "./midi"},
        {"hw:1",              {}},
        {"hw:a,0",            {}},
        {"hw:1,0x",           {}},
        {"hw:-1,0",           {}},
        {"AXE-FX",            {}},
        {"",                  {}},
    };
    // clang-format on
    for (const ResolveCase& row : cases) {
        SCOPED_TRACE(row.value);
        const device::t_port_choice choice = device::ResolvePort(row.value, {});
        EXPECT_EQ(choice.node, row.node);
        EXPECT_EQ(choice.fault == ChoiceFault::None, row.node.has_value());
    }
    // A card named rather than numbered resolves through the listing.
    t_midi_port named = kUnit;
    named.name = "hw:II,0";
    EXPECT_EQ(device::ResolvePort("hw:II,0", {named}).node, kUnit.node);
}

// Only a directory whose idVendor file holds the value written for 1-2 counts. A missing root, a
// directory without the file, or another vendor value all give false.
TEST(UnitUsbDevicePresent, LooksForTheVendorInSysfs) {
    const fixtures::TempDir sysfs;
    EXPECT_FALSE(device::UnitUsbDevicePresent(sysfs.Path() / "absent"));
    EXPECT_FALSE(device::UnitUsbDevicePresent(sysfs.Path()));
    std::filesystem::create_directories(sysfs.Path() / "1-1");
    fixtures::WriteFile(sysfs.Path() / "1-1" / "idVendor", {'1', 'd', '6', 'b', '\n'});
    std::filesystem::create_directories(sysfs.Path() / "usb1"); // a hub without idVendor
    EXPECT_FALSE(device::UnitUsbDevicePresent(sysfs.Path()));
    std::filesystem::create_directories(sysfs.Path() / "1-2");
    fixtures::WriteFile(sysfs.Path() / "1-2" / "idVendor", {'2', '4', '6', '6', '\n'});
    EXPECT_TRUE(device::UnitUsbDevicePresent(sysfs.Path()));
}

TEST(ListMidiPorts, GivesHwNamesAndNodesOfWhateverIsThere) {
    // No test may need a sound card: without one the list is empty, with one each port is named
    // as --port takes it, and its node follows from that name.
    const device::t_port_list list = device::ListMidiPorts();
    // A card list error of 0 is required on any machine, and AlsaErrorWords puts a failure into
    // words.
    EXPECT_EQ(list.cardListError, 0) << device::AlsaErrorWords(list.cardListError);
    // The regex also pulls the card and device numbers back out, to check that each node agrees
    // with its name.
    const std::regex hw("hw:([0-9]+),([0-9]+)");
    for (const t_midi_port& port : list.ports) {
        // A port of the sequencer alone (Midi Through, a program's port) has no raw side.
        if (!device::HasRawPort(port)) {
            EXPECT_TRUE(port.sequencer.has_value()) << port.portName;
            continue;
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_match(port.name, match, hw)) << port.name;
        EXPECT_EQ(port.node, device::RawMidiNode(std::stoi(match[1]), std::stoi(match[2])));
    }
    // Without /dev/snd the list must be empty, so even sequencer-only ports may not appear.
    if (!std::filesystem::exists("/dev/snd")) {
        EXPECT_TRUE(list.ports.empty());
    }
}

} // namespace
