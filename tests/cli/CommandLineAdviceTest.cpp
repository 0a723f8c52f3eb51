// The command line's own advice in the sentences of the unit's faults, word for word: what a
// person at a terminal can do next is one of its options or commands.
#include "cli/CommandLineAdvice.h"
#include "unit/DeviceFaultTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
namespace texts = DeviceFaultTexts;

// The advice that ends each no-answer text below; the same sentence follows a preset send and a
// system send, so it does not depend on which kind of send failed.
const std::string kNoReply =
    " If no reply can come (a 5-pin MIDI interface without its return cable), send with a pace.";
// The advice that ends each busy-port text, whether or not the process holding the port is known.
const std::string kRoad =
    " The sequencer road (the default) works beside it: leave out --port, or give the port's "
    "sequencer address (CLIENT:PORT, as `kestrune-cli ports` lists it).";

// Three ways a port choice fails: a string that names no port, no port named for the unit, and
// several. The last two print the listing they are given, each entry on its own line after two
// spaces, so a person can pick a value for --port from it.
TEST(CommandLineAdvice, APortNotFoundOrNotTheUnitsIsChosenWithPort) {
    device::t_port_choice notAName;
    notAName.fault = device::ChoiceFault::NotAName;
    notAName.given = "nowhere";
    device::t_port_choice noneNamed;
    noneNamed.fault = device::ChoiceFault::NoUnitPort;
    noneNamed.listing = {"\thw:2,0\tKeystation: Keystation MIDI 1"};
    device::t_port_choice several;
    several.fault = device::ChoiceFault::SeveralUnitPorts;
    several.listing = {"\thw:1,0\tAXE-FX II: AXE-FX II MIDI 1\tunit",
                       "\thw:3,1\tUSB Audio: axe-fx ii midi 2\tunit"};
    // One advice object serves every text in this test; each fault text takes it as an argument
    // and carries its sentences word for word.
    const auto& advice = CommandLineAdvice();
    EXPECT_EQ(texts::ChoiceFault(notAName, advice).toStdString(),
              "\"nowhere\" names no MIDI port: give CLIENT:PORT or hw:CARD,DEVICE (as "
              "`kestrune-cli ports` lists them), a port's name or the path of a device node.");
    EXPECT_EQ(texts::ChoiceFault(noneNamed, advice).toStdString(),
              "No MIDI port is named AXE-FX; choose one with --port:\n  \thw:2,0\tKeystation: "
              "Keystation MIDI 1");
    // The several-ports fault goes through NoUsablePort rather than ChoiceFault, yet it ends in
    // the same advice to choose with --port.
    EXPECT_EQ(texts::NoUsablePort(several, true, advice).toStdString(),
              "Several MIDI ports are named AXE-FX; choose one with --port:\n  \thw:1,0\tAXE-FX "
              "II: AXE-FX II MIDI 1\tunit\n  \thw:3,1\tUSB Audio: axe-fx ii midi 2\tunit");
}

TEST(CommandLineAdvice, AUnitThatDoesNotAnswerIsSentToWithAPace) {
    device::t_send_outcome send;
    send.kind = device::SendResult::NoAnswer;
    send.stop = device::SendStop::ModelQuery;
    send.modelQuery = device::AskEnd::Unanswered;
    send.timeout = 300ms;
    // A copy that differs only in heartbeatSeen, so the only change in its text is the clause
    // about the tempo heartbeat.
    device::t_send_outcome beating = send;
    beating.heartbeatSeen = true;
    device::t_system_send_outcome system;
    system.kind = device::SystemSendResult::NoAnswer;
    system.stop = device::SystemSendStop::ModelQuery;
    system.modelQuery = device::AskEnd::Unanswered;
    // The timeout is printed in milliseconds as given: 2000ms reads as 2000 ms, not as seconds.
    system.timeout = 2000ms;
    const auto& advice = CommandLineAdvice();
    EXPECT_EQ(texts::SendOutcome(send, advice).toStdString(),
              "The unit did not answer the model query within 300 ms. Nothing was sent." +
                  kNoReply);
    EXPECT_EQ(texts::SendOutcome(beating, advice).toStdString(),
              "The unit did not answer the model query within 300 ms, although its tempo "
              "heartbeat came. Nothing was sent." +
                  kNoReply);
    EXPECT_EQ(texts::SystemSendOutcome(system, advice).toStdString(),
              "The unit did not answer the model query within 2000 ms. Nothing was sent." +
                  kNoReply);
}

TEST(CommandLineAdvice, ABusyRawPortPointsToTheSequencerRoad) {
    device::t_open_fault named;
    named.kind = device::OpenFault::NodeBusy;
    named.port = "/dev/snd/midiC1D0";
    named.systemError = EBUSY;
    named.rawName = "hw:1,0";
    named.holder = device::t_port_holder{1234, "pipewire"};
    // Once the holder is reset, the text falls back from the raw name and the holding process to
    // the device node's path and a general "another program".
    device::t_open_fault unknown = named;
    unknown.holder.reset();
    const auto& advice = CommandLineAdvice();
    EXPECT_EQ(texts::OpenFault(named, advice).toStdString(),
              "hw:1,0 is in use by pipewire (process 1234)." + kRoad);
    EXPECT_EQ(texts::OpenFault(unknown, advice).toStdString(),
              "The MIDI port /dev/snd/midiC1D0 is busy: another program holds it." + kRoad);
}

} // namespace
