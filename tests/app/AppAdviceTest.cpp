// The app's own advice in the sentences of the unit's faults: its Device menu and what it does
// itself, and nothing only the command line can do or be told.
#include "app/AppAdvice.h"
#include "unit/DeviceFaultTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using device::OpenFault;
using device::ReceiveStop;
using device::SendStop;
namespace texts = DeviceFaultTexts;

TEST(AppAdvice, TheAppSpeaksOfItsOwnMenusAndWhatItDoes) {
    // NoUnitPort with a listing: the text names the menu to use and then lists the ports, each on
    // its own line after two spaces.
    device::t_port_choice noneNamed;
    noneNamed.fault = device::ChoiceFault::NoUnitPort;
    noneNamed.listing = {"\thw:2,0\tKeystation: Keystation MIDI 1"};
    // NotAName with the name given: the port named is said to be gone, and the Device > Ports...
    // menu is offered.
    device::t_port_choice gone;
    gone.fault = device::ChoiceFault::NotAName;
    gone.given = "AXE-FX II:AXE-FX II MIDI 1";
    // A send stopped at the model query with no answer within its 300 ms timeout; the text gives
    // the timeout in milliseconds and says nothing was sent.
    device::t_send_outcome unanswered;
    unanswered.kind = device::SendResult::NoAnswer;
    unanswered.stop = SendStop::ModelQuery;
    unanswered.modelQuery = device::AskEnd::Unanswered;
    unanswered.timeout = 300ms;
    // NodeBusy with a holder: the text names the raw name hw:1,0 (not the device node), the
    // holding program and its process number.
    device::t_open_fault busy;
    busy.kind = OpenFault::NodeBusy;
    busy.port = "/dev/snd/midiC1D0";
    busy.rawName = "hw:1,0";
    busy.holder = device::t_port_holder{4242, "editor"};
    // One advice object serves every text here, as the app passes its own advice to the fault
    // texts.
    const auto& advice = AppAdvice();
    // Each case is compared as a whole string, so any change of wording shows here.
    EXPECT_EQ(texts::ChoiceFault(noneNamed, advice).toStdString(),
              "No MIDI port is named AXE-FX; choose the unit's port in Device > Ports... The ports "
              "are:\n  \thw:2,0\tKeystation: Keystation MIDI 1");
    EXPECT_EQ(texts::ChoiceFault(gone, advice).toStdString(),
              "The port \"AXE-FX II:AXE-FX II MIDI 1\" is not there any more; choose the unit's "
              "port in Device > Ports...");
    EXPECT_EQ(texts::SendOutcome(unanswered, advice).toStdString(),
              "The unit did not answer the model query within 300 ms. Nothing was sent. If no "
              "reply can come (a 5-pin MIDI interface without its return cable), connect the "
              "unit's MIDI OUT to the interface's MIDI IN as well: Kestrune sends only where the "
              "unit confirms each message.");
    EXPECT_EQ(texts::OpenFault(busy, advice).toStdString(),
              "hw:1,0 is in use by editor (process 4242). Where the system has the ALSA "
              "sequencer, Kestrune talks to the unit through it, beside the program that holds "
              "the raw port.");
}

// What only the command line can do or be told: its options, its own name and commands, and a
// paced send, which the app never makes.
const char* const kCommandLineWords[] = {"--", "kestrune-cli", "`", "pace", "command line"};

// Each text is searched, case-insensitively, for every command-line word; a failure names the
// text's case, the word found and the whole text.
void ExpectAppWords(const QString& text, const std::string& what) {
    for (const char* word : kCommandLineWords)
        EXPECT_FALSE(text.contains(QString::fromLatin1(word), Qt::CaseInsensitive))
            << what << " says \"" << word << "\": " << text.toStdString();
}

// Every stop of every session, every open and choice fault, as the app can meet them (no pace,
// with and without the unit's heartbeat), in the app's words only.
TEST(AppAdvice, NothingTheAppSaysOfTheUnitSpeaksOfTheCommandLine) {
    const auto& advice = AppAdvice();
    using device::AskEnd;
    using device::MessageEnd;
    // Every case runs without and with the unit's heartbeat, since a text can depend on whether
    // the heartbeat was seen.
    for (const bool heartbeat : {false, true}) {
        // Each end of the model query and of a confirmed message, in each session that meets it.
        for (int end = 0; end <= static_cast<int>(AskEnd::Cancelled); ++end) {
            device::t_send_outcome send;
            send.kind = device::SendResult::NoAnswer;
            send.stop = SendStop::ModelQuery;
            send.modelQuery = static_cast<AskEnd>(end);
            send.heartbeatSeen = heartbeat;
            ExpectAppWords(texts::SendOutcome(send, advice), "send query " + std::to_string(end));
            device::t_receive_outcome receive;
            receive.kind = device::ReceiveResult::NothingCame;
            receive.stop = ReceiveStop::ModelQuery;
            receive.modelQuery = static_cast<AskEnd>(end);
            receive.heartbeatSeen = heartbeat;
            // ReceiveOutcome is worded without the advice, yet must still keep to the app's words.
            ExpectAppWords(texts::ReceiveOutcome(receive), "receive query " + std::to_string(end));
            device::t_system_send_outcome system;
            system.kind = device::SystemSendResult::NoAnswer;
            system.stop = device::SystemSendStop::ModelQuery;
            system.modelQuery = static_cast<AskEnd>(end);
            system.heartbeatSeen = heartbeat;
            ExpectAppWords(texts::SystemSendOutcome(system, advice),
                           "system send query " + std::to_string(end));
        }
        // Each message end from 0 through CancelledPacing is set on the last message of a send and
        // a system send that timed out at a message, pacing included, though the app never paces.
        for (int end = 0; end <= static_cast<int>(MessageEnd::CancelledPacing); ++end) {
            device::t_send_outcome send;
            send.kind = device::SendResult::Timeout;
            send.stop = SendStop::Message;
            send.lastMessage.end = static_cast<MessageEnd>(end);
            send.heartbeatSeen = heartbeat;
            ExpectAppWords(texts::SendOutcome(send, advice), "send message " + std::to_string(end));
            device::t_system_send_outcome system;
            system.kind = device::SystemSendResult::Timeout;
            system.stop = device::SystemSendStop::Message;
            system.lastMessage.end = static_cast<MessageEnd>(end);
            system.heartbeatSeen = heartbeat;
            ExpectAppWords(texts::SystemSendOutcome(system, advice),
                           "system send message " + std::to_string(end));
        }
        // Every stop of a send, from 0 through GoneDraining, with a timeout, leaving the query and
        // message ends at their defaults.
        for (int stop = 0; stop <= static_cast<int>(SendStop::GoneDraining); ++stop) {
            device::t_send_outcome send;
            send.kind = device::SendResult::Timeout;
            send.stop = static_cast<SendStop>(stop);
            send.heartbeatSeen = heartbeat;
            ExpectAppWords(texts::SendOutcome(send, advice), "send stop " + std::to_string(stop));
        }
        // Every stop of a receive from 0 through SystemCutOff, each with nothing having come.
        for (int stop = 0; stop <= static_cast<int>(ReceiveStop::SystemCutOff); ++stop) {
            device::t_receive_outcome receive;
            receive.kind = device::ReceiveResult::NothingCame;
            receive.stop = static_cast<ReceiveStop>(stop);
            receive.heartbeatSeen = heartbeat;
            ExpectAppWords(texts::ReceiveOutcome(receive), "receive stop " + std::to_string(stop));
        }
        for (int stop = 0; stop <= static_cast<int>(device::SystemSendStop::GoneDraining); ++stop) {
            device::t_system_send_outcome system;
            system.kind = device::SystemSendResult::Timeout;
            system.stop = static_cast<device::SystemSendStop>(stop);
            system.heartbeatSeen = heartbeat;
            ExpectAppWords(texts::SystemSendOutcome(system, advice),
                           "system send stop " + std::to_string(stop));
        }
    }
    // Each open fault is worded twice: first with no holder, then with one, since a holder adds
    // the program's name and process to the text.
    for (int kind = 0; kind <= static_cast<int>(OpenFault::SequencerNotConnected); ++kind) {
        device::t_open_fault fault;
        fault.kind = static_cast<OpenFault>(kind);
        fault.port = "/dev/snd/midiC1D0";
        fault.rawName = "hw:1,0";
        ExpectAppWords(texts::OpenFault(fault, advice), "open fault " + std::to_string(kind));
        fault.holder = device::t_port_holder{4242, "editor"};
        ExpectAppWords(texts::OpenFault(fault, advice),
                       "open fault, held, " + std::to_string(kind));
    }
    // Each choice fault is worded for a port given as "AXE", once with false and once with true
    // (the USB case).
    for (int kind = 0; kind <= static_cast<int>(device::ChoiceFault::SeveralUnitPorts); ++kind) {
        device::t_port_choice choice;
        choice.fault = static_cast<device::ChoiceFault>(kind);
        choice.given = "AXE";
        // noneListed is set only for NoPort, the case where no port is listed at all.
        choice.noneListed = kind == static_cast<int>(device::ChoiceFault::NoPort);
        ExpectAppWords(texts::NoUsablePort(choice, false, advice),
                       "choice " + std::to_string(kind));
        ExpectAppWords(texts::NoUsablePort(choice, true, advice),
                       "choice, USB, " + std::to_string(kind));
    }
}

} // namespace
