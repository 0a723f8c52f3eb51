/*
 * Tests for finding the unit among MIDI ports and naming who holds a busy port, run against a fake
 * /proc and /sys tree built in a temporary folder. Raw and Joined build port records, and Lines
 * turns them into the tab-separated text each test compares. One group of tests marks ports by the
 * card's usbid and then by name, and checks which port is chosen. Another reads Owner PID lines
 * and /proc/<pid>/comm to name a holder. The rest join sequencer ports to raw ports and resolve a
 * port value the user typed.
 */
#include "device/UnitDiscovery.h"
#include "device/MidiPort.h"
#include "device/alsa/MidiPortList.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using device::t_midi_port;
using device::t_sequencer_address;
using device::t_sequencer_port;

// Parent folders are created first because every write lands in an empty temporary folder, for
// example <root>/proc/asound/card1/midi0.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    fixtures::WriteFile(path, fixtures::Bytes(text.begin(), text.end()));
}

// A /proc and /sys tree as the kernel shows them, in a temporary folder.
class FakeSystem {
public:
    // This folder stands in for "/": each discovery call below is given it as its root instead of
    // the real system's.
    fs::path Root() const { return m_dir.Path(); }
    // The trailing newline matches the kernel's file; the test of both addresses expects usbId to
    // come back as "2466:8003" without it.
    void CardUsbId(int card, const std::string& usbId) const {
        WriteText(Card(card) / "usbid", usbId + "\n");
    }
    // /proc/asound/card<N>/midi<D> with an output and an input substream held by owner.
    void RawDevice(int card, int deviceNumber, const std::string& owner) const {
        // Owner PID lines are added under both substreams only when owner is non-empty, so ""
        // makes a device file that names no holder.
        std::string text = "AXE-FX II\n\nOutput 0\n  Tx bytes     : 0\n";
        if (!owner.empty())
            text += "  Owner PID    : " + owner + "\n";
        text += "Input 0\n  Rx bytes     : 0\n  Buffer size  : 4096\n  Avail        : 0\n"
                "  Overruns     : 0\n";
        if (!owner.empty())
            text += "  Owner PID    : " + owner + "\n";
        WriteText(Card(card) / ("midi" + std::to_string(deviceNumber)), text);
    }
    // The comm file ends in a newline, yet the tests expect the program name without it, for
    // example "pipewire".
    void Process(int pid, const std::string& comm) const {
        WriteText(Root() / "proc" / std::to_string(pid) / "comm", comm + "\n");
    }
    // With vendor 2466, product 8003 stands for a unit whose firmware is loaded and 0003 for one
    // still without it; a 1d6b hub counts as neither.
    void UsbDevice(const std::string& name, const std::string& vendor,
                   const std::string& product) const {
        const fs::path folder = Root() / "sys" / "bus" / "usb" / "devices" / name;
        WriteText(folder / "idVendor", vendor + "\n");
        WriteText(folder / "idProduct", product + "\n");
    }
    // Card is public because the unreadable-owner case builds a folder named midi0 under it in
    // place of the file.
    fs::path Card(int card) const {
        return Root() / "proc" / "asound" / ("card" + std::to_string(card));
    }

private:
    fixtures::TempDir m_dir;
};

// The name takes the form hw:CARD,DEVICE, so Raw(1, 0, ...) gives "hw:1,0", and
// TheUnitChosenGivesBothItsAddresses expects its node to be /dev/snd/midiC1D0. No sequencer
// address is set.
t_midi_port Raw(int card, int deviceNumber, const std::string& cardName,
                const std::string& portName) {
    t_midi_port port;
    port.name = "hw:" + std::to_string(card) + "," + std::to_string(deviceNumber);
    port.cardName = cardName;
    port.portName = portName;
    port.node = device::RawMidiNode(card, deviceNumber);
    port.card = card;
    port.device = deviceNumber;
    return port;
}

// raw is taken by value, so the caller's record stays as it was. Joined(20, Raw(1, 0, ...)) prints
// as "20:0\thw:1,0\t...".
t_midi_port Joined(int client, t_midi_port raw) {
    raw.sequencer = t_sequencer_address{client, 0};
    return raw;
}

// Each line is the sequencer address, the raw name and "card: port", joined by tabs, with "\tunit"
// added for a port marked as the unit.
std::vector<std::string> Lines(const std::vector<t_midi_port>& ports) {
    std::vector<std::string> lines;
    for (const t_midi_port& port : ports)
        lines.push_back(device::PortLine(port));
    return lines;
}

// Each case builds its own FakeSystem, so usbid and USB device files from one row never reach the
// next.
TEST(UnitDiscovery, FindsTheUnitByUsbIdFirstAndByNameSecond) {
    struct DiscoveryCase {
        const char* name;
        std::vector<t_midi_port> ports;
        std::map<int, std::string> usbIds; // card -> /proc/asound/card<N>/usbid
        // When set, a USB device 2466:0003 is added; this must not choose a port, but
        // UnitWithoutFirmwarePresent must report it.
        bool usbWithoutFirmware;
        std::optional<t_sequencer_address> chosen;
        std::vector<std::string> lines;
    };
    // oddName's names do not show it is the unit, so only card 1's usbid can mark it. named has no
    // usbid and is found by its name. clone looks like the unit by name, but its card's usbid has
    // another vendor, so it stays unmarked.
    const t_midi_port oddName = Joined(20, Raw(1, 0, "USB Device 0x2466", "MIDI 1"));
    const t_midi_port named = Joined(24, Raw(2, 0, "AXE-FX II", "AXE-FX II MIDI 1"));
    const t_midi_port keyboard = Joined(28, Raw(3, 0, "Keystation", "Keystation MIDI 1"));
    const t_midi_port clone = Joined(32, Raw(4, 0, "Axe-Fx Clone", "Axe-Fx Clone MIDI 1"));
    // clang-format off
    const DiscoveryCase cases[] = {
        {"unit_by_usbid_with_odd_name", {keyboard, oddName}, {{1, "2466:8003"}, {3, "0763:2001"}}, false,
         t_sequencer_address{20, 0},
         {"28:0\thw:3,0\tKeystation: Keystation MIDI 1", "20:0\thw:1,0\tUSB Device 0x2466: MIDI 1\tunit"}},
        {"unit_by_name_without_usbid",  {named},             {},                                   false,
         t_sequencer_address{24, 0},
         {"24:0\thw:2,0\tAXE-FX II: AXE-FX II MIDI 1\tunit"}},
        {"name_of_another_vendor",      {clone},             {{4, "1234:0001"}},                   false,
         std::nullopt,
         {"32:0\thw:4,0\tAxe-Fx Clone: Axe-Fx Clone MIDI 1"}},
        {"two_units",                   {oddName, named},    {{1, "2466:8003"}},                   false,
         std::nullopt,
         {"20:0\thw:1,0\tUSB Device 0x2466: MIDI 1\tunit", "24:0\thw:2,0\tAXE-FX II: AXE-FX II MIDI 1\tunit"}},
        {"none",                        {keyboard},          {{3, "0763:2001"}},                   false,
         std::nullopt,
         {"28:0\thw:3,0\tKeystation: Keystation MIDI 1"}},
        {"unit_without_firmware",       {keyboard},          {{3, "0763:2001"}},                   true,
         std::nullopt,
         {"28:0\thw:3,0\tKeystation: Keystation MIDI 1"}},
    };
    // clang-format on
    for (const DiscoveryCase& row : cases) {
        SCOPED_TRACE(row.name);
        const FakeSystem system;
        // Only the cards listed in the row get a usbid file; the others must fall back to the
        // name.
        for (const auto& [card, usbId] : row.usbIds)
            system.CardUsbId(card, usbId);
        system.UsbDevice("1-1", "1d6b", "0002"); // a hub: never the unit
        if (row.usbWithoutFirmware)
            system.UsbDevice("1-2", "2466", "0003");
        std::vector<t_midi_port> ports = row.ports;
        // Marking changes ports in place, and it has to happen before ChooseUnitPort, which picks
        // among the marked ports.
        device::MarkUnitPorts(ports, system.Root());
        EXPECT_EQ(Lines(ports), row.lines);
        const device::t_port_choice choice = device::ChooseUnitPort(ports);
        EXPECT_EQ(choice.sequencer, row.chosen);
        // A sequencer address comes back exactly when the fault is None; two marked ports
        // (two_units) give no choice at all.
        EXPECT_EQ(choice.fault == device::ChoiceFault::None, row.chosen.has_value());
        EXPECT_EQ(device::UnitWithoutFirmwarePresent(system.Root()), row.usbWithoutFirmware);
    }
}

TEST(UnitDiscovery, TheUnitChosenGivesBothItsAddresses) {
    const FakeSystem system;
    system.CardUsbId(1, "2466:8003");
    std::vector<t_midi_port> ports = {Joined(20, Raw(1, 0, "USB Device", "MIDI 1"))};
    device::MarkUnitPorts(ports, system.Root());
    // The usbid read from card 1 is stored on the port as well as used to mark it.
    EXPECT_EQ(ports.front().usbId, "2466:8003");
    const device::t_port_choice choice = device::ChooseUnitPort(ports);
    EXPECT_EQ(choice.sequencer, (t_sequencer_address{20, 0}));
    EXPECT_EQ(choice.node, fs::path("/dev/snd/midiC1D0"));
    EXPECT_EQ(choice.rawName, "hw:1,0");
    EXPECT_EQ(choice.card, 1);
    EXPECT_EQ(choice.device, 0);
}

TEST(UnitDiscovery, TheUnitWithoutFirmwareIsToldWhereTheFirmwareGoes) {
    const FakeSystem system;
    EXPECT_FALSE(device::UnitWithoutFirmwarePresent(system.Root())); // no /sys at all
    system.UsbDevice("1-3", "2466", "8003");                         // firmware loaded
    EXPECT_FALSE(device::UnitWithoutFirmwarePresent(system.Root()));
    // A device still waiting for firmware counts even when another unit with its firmware loaded
    // sits beside it.
    system.UsbDevice("1-4", "2466", "0003");
    EXPECT_TRUE(device::UnitWithoutFirmwarePresent(system.Root()));
    EXPECT_STREQ(device::kUnitFirmwarePath, "/lib/firmware/kestrune/axefx2load.hex");
}

TEST(UnitDiscovery, ABusyPortNamesWhoHoldsIt) {
    struct BusyCase {
        const char* name;
        const char* node;
        const char* owner;    // the Owner PID lines' value; "" for none
        const char* comm;     // /proc/<pid>/comm; nullptr for none
        bool ownerUnreadable; // midi0 is a folder
        const char* rawName;  // the fault's hw:CARD,DEVICE
        std::optional<int> pid;
        const char* program;
    };
    // clang-format off
    const BusyCase cases[] = {
        {"owner_with_name",      "/dev/snd/midiC1D0", "1234", "pipewire",   false, "hw:1,0", 1234, "pipewire"},
        {"owner_without_comm",   "/dev/snd/midiC1D0", "1234", nullptr,      false, "hw:1,0", 1234, ""},
        {"no_owner_listed",      "/dev/snd/midiC1D0", "",     nullptr,      false, "hw:1,0", {},   ""},
        {"owner_file_unreadable","/dev/snd/midiC1D0", "",     nullptr,      true,  "hw:1,0", {},   ""},
        {"other_card_device",    "/dev/snd/midiC1D1", "1234", "pipewire",   false, "hw:1,1", {},   ""},
        {"not_a_raw_node",       "/dev/pts/3",        "1234", "pipewire",   false, "",       {},   ""},
    };
    // clang-format on
    for (const BusyCase& row : cases) {
        SCOPED_TRACE(row.name);
        const FakeSystem system;
        // With midi0 as a folder, the owner cannot be read, so the fault still names the node and
        // hw:1,0 but gives no holder.
        if (row.ownerUnreadable)
            fs::create_directories(system.Card(1) / "midi0");
        else
            system.RawDevice(1, 0, row.owner);
        if (row.comm)
            system.Process(1234, row.comm);
        // The card and device come from the node's midiC<card>D<device> name: /dev/snd/midiC1D1
        // gives hw:1,1, which has no midi1 file and so no holder, while /dev/pts/3 gives an empty
        // raw name.
        const device::t_open_fault fault = device::BusyNodeFault(row.node, system.Root());
        EXPECT_EQ(fault.kind, device::OpenFault::NodeBusy);
        EXPECT_EQ(fault.port, row.node);
        EXPECT_EQ(fault.rawName, row.rawName);
        // The program is checked only when a holder is found; with no comm file the pid still
        // counts and the program is "".
        EXPECT_EQ(fault.holder.has_value(), row.pid.has_value());
        if (fault.holder) {
            EXPECT_EQ(fault.holder->pid, *row.pid);
            EXPECT_EQ(fault.holder->program, row.program);
        }
    }
}

TEST(UnitDiscovery, ReadsTheFirstOwnerOfARawDevice) {
    const FakeSystem system;
    system.RawDevice(2, 1, "4321");
    system.Process(4321, "a2jmidid");
    const auto holder = device::RawPortHolder(2, 1, system.Root());
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->pid, 4321);
    EXPECT_EQ(holder->program, "a2jmidid");
    // Card 2 has no midi0 file, so asking for device 0 finds no holder, unlike device 1.
    EXPECT_FALSE(device::RawPortHolder(2, 0, system.Root()).has_value());
    // Card numbers may have more than one digit. A name with no D part, or a path outside
    // /dev/snd, gives no numbers.
    EXPECT_EQ(device::RawNodeNumbers("/dev/snd/midiC12D3"), (std::pair{12, 3}));
    EXPECT_FALSE(device::RawNodeNumbers("/dev/snd/midiC1").has_value());
    EXPECT_FALSE(device::RawNodeNumbers("/tmp/midiC1D0").has_value());
}

TEST(UnitDiscovery, NamesWhoHoldsTheRawDeviceBeneathASequencerPort) {
    struct HeldCase {
        const char* name;
        std::string address;
        const char* owner; // of card 1's midi0; "" for none
        const char* comm;
        std::optional<std::string> rawName;
        int pid;
        const char* program;
    };
    // This port has a sequencer address but no card or device, so no raw device stands behind it.
    t_midi_port sequencerOnly;
    sequencerOnly.cardName = "Midi Through";
    sequencerOnly.portName = "Midi Through Port-0";
    sequencerOnly.sequencer = t_sequencer_address{14, 0};
    const std::vector<t_midi_port> ports{sequencerOnly,
                                         Joined(24, Raw(1, 0, "AXE-FX II", "AXE-FX II MIDI 1"))};
    // clang-format off
    const HeldCase cases[] = {
        {"held_by_pipewire",    "24:0", "1234", "pipewire", "hw:1,0",     1234, "pipewire"},
        {"holder_without_comm", "24:0", "1234", nullptr,    "hw:1,0",     1234, ""},
        {"nobody_holds_it",     "24:0", "",     nullptr,    std::nullopt, 0,    ""},
        {"no_raw_device",       "14:0", "1234", "pipewire", std::nullopt, 0,    ""},
        {"not_listed",          "99:0", "1234", "pipewire", std::nullopt, 0,    ""},
    };
    // clang-format on
    for (const HeldCase& row : cases) {
        SCOPED_TRACE(row.name);
        const FakeSystem system;
        // Every row writes card 1's midi0, so an empty result comes from the address alone: 14:0
        // has no raw device, and 99:0 is not among the ports.
        system.RawDevice(1, 0, row.owner);
        if (row.comm)
            system.Process(1234, row.comm);
        const auto held = device::HolderBehindSequencerPort(row.address, ports, system.Root());
        ASSERT_EQ(held.has_value(), row.rawName.has_value());
        if (!held)
            continue;
        EXPECT_EQ(held->rawName, *row.rawName);
        EXPECT_EQ(held->holder.pid, row.pid);
        EXPECT_EQ(held->holder.program, row.program);
    }
}

// The last field of each sequencer port is its card, with -1 for none; the raw ports that share a
// card are matched to the sequencer ports in the expected lines.
TEST(JoinPorts, GivesEachSequencerPortTheRawPortItBridges) {
    // clang-format off
    const std::vector<t_sequencer_port> sequencer = {
        {{14, 0}, "Midi Through", "Midi Through Port-0", -1},
        {{16, 0}, "Virtual Raw MIDI 0-0", "VirMIDI 0-0", 0},
        {{17, 0}, "Virtual Raw MIDI 0-1", "VirMIDI 0-1", 0},
        {{20, 0}, "AXE-FX II", "AXE-FX II MIDI 1", 1},
        {{24, 32}, "Studio", "Studio Port 2", 2},
        {{128, 0}, "Kestrune", "Kestrune", -1},
    };
    // clang-format on
    const std::vector<t_midi_port> raw = {
        Raw(0, 0, "Virtual MIDI", "Virtual Raw MIDI (16 subdevices)"),
        Raw(0, 1, "Virtual MIDI", "Virtual Raw MIDI (16 subdevices)"),
        Raw(1, 0, "AXE-FX II", "AXE-FX II MIDI 1"),
        Raw(2, 0, "Studio", "Studio MIDI 1"),
        Raw(2, 1, "Studio", "Studio MIDI 2"),
    };
    // Card 0's two sequencer ports get hw:0,0 and hw:0,1. Studio's 24:32 gets hw:2,1, and hw:2,0,
    // matched by no sequencer port, is listed last with an empty first column. The 20:0 line
    // carries the unit mark straight from joining.
    const std::vector<std::string> expected = {
        "14:0\t\tMidi Through: Midi Through Port-0",
        "16:0\thw:0,0\tVirtual Raw MIDI 0-0: VirMIDI 0-0",
        "17:0\thw:0,1\tVirtual Raw MIDI 0-1: VirMIDI 0-1",
        "20:0\thw:1,0\tAXE-FX II: AXE-FX II MIDI 1\tunit",
        "24:32\thw:2,1\tStudio: Studio Port 2",
        "128:0\t\tKestrune: Kestrune",
        "\thw:2,0\tStudio: Studio MIDI 1",
    };
    EXPECT_EQ(Lines(device::JoinPorts(sequencer, raw)), expected);
    // Without the sequencer the raw ports alone, with an empty first column.
    EXPECT_EQ(Lines(device::JoinPorts({}, {raw[2]})),
              std::vector<std::string>{"\thw:1,0\tAXE-FX II: AXE-FX II MIDI 1\tunit"});
}

TEST(ResolvePort, TakesSequencerAddressesAndListedNames) {
    const std::vector<t_midi_port> ports = {Joined(20, Raw(1, 0, "AXE-FX II", "AXE-FX II MIDI 1")),
                                            Raw(3, 0, "Keystation", "Keystation MIDI 1")};
    struct ResolveCase {
        const char* value;
        std::optional<t_sequencer_address> sequencer;
        std::optional<fs::path> node;
    };
    // clang-format off
    const ResolveCase cases[] = {
        {"16:0",              t_sequencer_address{16, 0},  std::nullopt},
        {"20:0",              t_sequencer_address{20, 0},  "/dev/snd/midiC1D0"},
        {"hw:1,0",            t_sequencer_address{20, 0},  "/dev/snd/midiC1D0"},
        {"AXE-FX II MIDI 1",  t_sequencer_address{20, 0},  "/dev/snd/midiC1D0"},
        {"Keystation",        std::nullopt,                "/dev/snd/midiC3D0"},
        {"hw:5,2",            std::nullopt,                "/dev/snd/midiC5D2"},
        {"16:",               std::nullopt,                std::nullopt},
        {":0",                std::nullopt,                std::nullopt},
        {"16:0:1",            std::nullopt,                std::nullopt},
    };
    // clang-format on
    for (const ResolveCase& row : cases) {
        // An unlisted "16:0" still gives its address but no node, and an unlisted "hw:5,2" gives
        // only the node built from its numbers. A listed raw name or port name gives both of that
        // port's addresses, while "Keystation" matches a raw-only port. The malformed addresses
        // give neither.
        SCOPED_TRACE(row.value);
        const device::t_port_choice choice = device::ResolvePort(row.value, ports);
        EXPECT_EQ(choice.sequencer, row.sequencer);
        EXPECT_EQ(choice.node, row.node);
        // Chosen must agree with the fault being None in every row, those with neither address
        // included.
        EXPECT_EQ(device::Chosen(choice), choice.fault == device::ChoiceFault::None);
    }
}

} // namespace
