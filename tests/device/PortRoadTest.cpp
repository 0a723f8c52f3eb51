/*
 * Checks device::ChooseRoad, which picks between the sequencer and a raw node for a --port value,
 * and the two classifiers that tell port values apart. Each ChooseRoad row says whether a raw
 * node, a sequencer address and a running sequencer were found, and expects a road or none.
 */
#include "device/PortRoad.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using device::Road;

// An empty value or a port name prefers the sequencer when it runs and falls back to the raw node.
// A raw name or node path stays raw, and a given address keeps the sequencer even with none
// present.
TEST(PortRoad, TheSequencerIsTheDefaultAndANamedRawPortStaysRaw) {
    struct t_case {
        const char* name;
        std::string value; // --port
        bool hasNode;      // the chosen port has a raw node /dev/snd/midiC1D0
        bool hasAddress;   // and the sequencer address 20:0
        bool sequencerPresent;
        std::optional<Road> road;
        std::string address; // for the sequencer road
    };
    // clang-format off
    const t_case cases[] = {
        {"unit_found_with_sequencer",   "",                  true,  true,  true,  Road::Sequencer, "20:0"},
        {"unit_found_without_sequencer","",                  true,  true,  false, Road::Raw,       ""},
        {"port_name_with_sequencer",    "AXE-FX II MIDI 1",  true,  true,  true,  Road::Sequencer, "20:0"},
        {"raw_port_named",              "hw:1,0",            true,  true,  true,  Road::Raw,       ""},
        {"node_path_named",             "/dev/snd/midiC1D0", true,  false, true,  Road::Raw,       ""},
        {"address_given",               "16:0",              false, false, true,  Road::Sequencer, "16:0"},
        {"address_given_no_sequencer",  "16:0",              false, false, false, Road::Sequencer, "16:0"},
        {"sequencer_only_port",         "Virtual Keys",      false, true,  true,  Road::Sequencer, "20:0"},
        {"no_raw_node_no_sequencer",    "",                  false, true,  false, Road::Sequencer, "20:0"},
        {"nothing_found",               "",                  false, false, true,  std::nullopt,    ""},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<device::t_road> road = device::ChooseRoad(
            c.value,
            c.hasNode ? std::optional<std::filesystem::path>("/dev/snd/midiC1D0") : std::nullopt,
            c.hasAddress ? std::optional<std::string>("20:0") : std::nullopt, c.sequencerPresent);
        // A missing road must be missing on both sides. Otherwise the sequencer road carries its
        // address and the raw road the node found.
        ASSERT_EQ(road.has_value(), c.road.has_value());
        if (!road)
            continue;
        EXPECT_EQ(road->road, *c.road);
        if (road->road == Road::Sequencer) {
            EXPECT_EQ(road->sequencerAddress, c.address);
        } else {
            EXPECT_EQ(road->node, "/dev/snd/midiC1D0");
        }
    }
}

// A sequencer address has digits on both sides of one colon, as in 128:12. A raw port is hw: with
// numbers on either side of the comma, or a path starting with / or ./. Names and malformed forms
// such as hw:x,0, 16: or a:0 are neither.
TEST(PortRoad, PortValuesAreToldApart) {
    struct t_case {
        const char* value;
        bool sequencer, raw;
    };
    // clang-format off
    const t_case cases[] = {
        {"16:0",              true,  false},
        {"128:12",            true,  false},
        {"hw:1,0",            false, true },
        {"/dev/snd/midiC0D0", false, true },
        {"./ttyS0",           false, true },
        {"AXE-FX II MIDI 1",  false, false},
        {"hw:x,0",            false, false},
        {"16:",               false, false},
        {":0",                false, false},
        {"a:0",               false, false},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(device::IsSequencerAddress(c.value), c.sequencer);
        EXPECT_EQ(device::NamesRawPort(c.value), c.raw);
    }
}

} // namespace
