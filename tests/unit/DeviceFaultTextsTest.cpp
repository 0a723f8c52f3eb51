// The sentences made from the device layer's faults and outcomes, word for word, with the English
// plural forms the programs load (the suite's main loads them too).
#include "unit/DeviceFaultTexts.h"
#include "device/DeviceMessages.h"
#include "device/UnitDiscovery.h"
#include "support/MarkedAdvice.h"
#include "support/SessionEnds.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using device::AskEnd;
using device::LayoutFault;
using device::MessageEnd;
using device::OpenFault;
using device::ReceiveStop;
using device::SendStop;
namespace texts = DeviceFaultTexts;

// The edit buffer's number, used as a slot throughout. SlotName, PresetLabel and the outcome
// builders word it as "the edit buffer" instead of a bank letter and number, so any sentence that
// would name a preset reads "the edit buffer" there.
constexpr int kEditBuffer = device::kEditBufferNumber;

// One row of a text table: the sentence the code under test made and the English it must equal
// word for word.
struct TextCase {
    // Streamed with a failing comparison, so a broken row is found by its label rather than by its
    // position in a long table.
    const char* name;
    // Made when the row is built. Every call under test in a table therefore runs before
    // CheckTexts compares anything.
    QString text;
    // A raw pointer. Rows that pass c_str() of a std::string built in the test stay valid only
    // because those strings are locals of the test and outlive the CheckTexts call.
    const char* english;
};

// The sentences that end in a face's advice, with advice that says which it is: where the
// faces' own words go. Each face pins its words in its own tests.
QString OpenFaultText(const device::t_open_fault& fault) {
    // Each wrapper only fixes the advice argument, so the expected texts below carry a bracketed
    // marker, such as "[beside the holder]", where a face would put its own advice.
    return texts::OpenFault(fault, fixtures::MarkedAdvice());
}
QString ChoiceFaultText(const device::t_port_choice& choice) {
    // For a choice that lists ports, the listing lines follow the marker, each on a new line
    // indented by two spaces, as none_named and several_named expect.
    return texts::ChoiceFault(choice, fixtures::MarkedAdvice());
}
QString NoUsablePortText(const device::t_port_choice& choice, bool unitUsbDevicePresent) {
    // unitUsbDevicePresent decides whether the note about an attached device without a port is
    // added. usable_none and usable_unlisted show the two sides.
    return texts::NoUsablePort(choice, unitUsbDevicePresent, fixtures::MarkedAdvice());
}
QString NoUnitPortText(const device::t_port_list& listed, bool unitUsbDevicePresent) {
    // Takes the port listing itself rather than a choice, so a listing that failed, with its
    // cardListError, can be worded as well as an empty one.
    return texts::NoUnitPort(listed, unitUsbDevicePresent, fixtures::MarkedAdvice());
}

// EXPECT rather than ASSERT, so every row is compared even after one fails, and each failure
// reports the row's name.
void CheckTexts(std::initializer_list<TextCase> cases) {
    // Compared as std::string, so the expected const char* is taken as it is and a difference
    // prints as readable text on both sides.
    for (const TextCase& row : cases)
        EXPECT_EQ(row.text.toStdString(), row.english) << row.name;
}

// Builds a layout fault of one kind with every other field at its default. The row's lambda then
// sets only the fields its sentence reads: count for TooLarge, byte for UnendedMessage, slot and
// messageIndex for BlockCheckByte.
device::t_layout_fault Layout(LayoutFault kind,
                              const std::function<void(device::t_layout_fault&)>& change = {}) {
    device::t_layout_fault fault;
    fault.kind = kind;
    // The default change is an empty std::function, and calling one throws std::bad_function_call,
    // so the change runs only when a row gave one.
    if (change)
        change(fault);
    return fault;
}

// A send of `total` presets that stopped after `sent`, at the message of the preset numbered
// `slot` (35 messages each), with the timeout of the tests.
device::t_send_outcome Send(fake::t_session_end<SendStop> stop, size_t sent, size_t total,
                            const std::function<void(device::t_send_outcome&)>& change = {}) {
    // A default send outcome, then the fields every send sentence reads, so a row states only what
    // sets it apart.
    device::t_send_outcome outcome;
    // The session end is split into the stop, the model query's end and the last message's end.
    // Rows pass SendStop, AskEnd and MessageEnd values alike, and the parameter type takes each of
    // them.
    outcome.stop = stop.stop;
    outcome.modelQuery = stop.modelQuery;
    // A session that ended at no message leaves the last message Confirmed. Only rows given a
    // MessageEnd therefore word a fault of one message.
    outcome.lastMessage.end = stop.message.value_or(device::MessageEnd::Confirmed);
    // Sent and total feed sentences such as "1 preset of 3 was sent before it stopped". A count of
    // 1 picks the singular forms the English plurals provide.
    outcome.presetsSent = sent;
    outcome.presetTotal = total;
    // File and unit are of the same model. Only rows that change unitModel get the "other model"
    // or "model was not checked" wording.
    outcome.fileModel = sysex::kModelAxeFx2;
    outcome.unitModel = sysex::kModelAxeFx2;
    // With 34 messages, index 0 is the header and index 33 the footer, as MessageName(0, 34) and
    // MessageName(33, 34) show. not_taken therefore uses at(2, 33) to reach "the footer of preset
    // A002".
    outcome.messageCount = 34;
    // Every "300 ms" in the send sentences comes from this value.
    outcome.timeout = 300ms;
    // The row's lambda runs last, so it can override any default above. paced_unchecked resets
    // unitModel this way, and other_model sets it to another model.
    if (change)
        change(outcome);
    return outcome;
}

// A receive outcome with the same layout as Send: defaults for every field a receive sentence
// reads, then the row's change. received defaults to 0 for the ends that come before any preset.
device::t_receive_outcome
Receive(fake::t_session_end<ReceiveStop> stop, size_t received = 0,
        const std::function<void(device::t_receive_outcome&)>& change = {}) {
    device::t_receive_outcome outcome;
    outcome.stop = stop.stop;
    outcome.modelQuery = stop.modelQuery;
    outcome.presetsReceived = received;
    // Bank 0 is worded as "bank A". Rows about system data reset it, which turns the bank
    // sentences into "the system data" ones, as only_other and system_check show.
    outcome.bank = 0;
    outcome.unitModel = sysex::kModelAxeFx2;
    // Timeout and silence are both 300 ms, so every "300 ms" in the receive sentences holds
    // whichever of the two a sentence reads.
    outcome.timeout = 300ms;
    outcome.silence = 300ms;
    // 8 × 1024 × 1024 = 8388608, the byte bound too_many_bytes expects to see named in its
    // sentence.
    outcome.maxBytes = 8 * 1024 * 1024;
    if (change)
        change(outcome);
    return outcome;
}

// The port is moved into the fault because the sentences quote it verbatim. systemError defaults
// to 0 for kinds whose sentence carries no system error, such as NotADeviceNode and
// NoSequencerPort.
device::t_open_fault Open(OpenFault kind, std::string port, int systemError = 0) {
    device::t_open_fault fault;
    fault.kind = kind;
    fault.port = std::move(port);
    // Sentences that report a system error carry the system's description of this errno. ENOMEM
    // gives "Cannot allocate memory" and EIO gives "Input/output error".
    fault.systemError = systemError;
    return fault;
}

// Slots count 128 to a bank, with banks lettered from A. 131 = 1 × 128 + 3 gives B003, 767 = 5 ×
// 128 + 127 gives F127, and 1000 lies past bank F, so it is worded as a bare number. Error codes
// and unknown models print as two hex digits, with a gloss only for codes the texts know.
// MessageName names the first and last message of a preset, and gives the others as numbered data
// blocks.
TEST(DeviceFaultTexts, NamesSlotsModelsAndErrorCodes) {
    // clang-format off
    CheckTexts({
        {"slot_A000",        texts::SlotName(0),                     "A000"},
        {"slot_B003",        texts::SlotName(131),                   "B003"},
        {"slot_F127",        texts::SlotName(767),                   "F127"},
        {"slot_edit_buffer", texts::SlotName(kEditBuffer),           "the edit buffer"},
        {"slot_past_F",      texts::SlotName(1000),                  "preset 1000"},
        {"preset_A003",      texts::PresetLabel(3),                  "preset A003"},
        {"preset_edit",      texts::PresetLabel(kEditBuffer),        "the edit buffer"},
        {"bank_F",           texts::BankName(5),                     "bank F"},
        {"bank_9",           texts::BankName(9),                     "bank 9"},
        {"error_05",         texts::ErrorCode(0x05),                 "error 05 (understood but not done)"},
        {"error_01",         texts::ErrorCode(0x01),                 "error 01 (refused)"},
        {"error_0C",         texts::ErrorCode(0x0C),                 "error 0C (message too short)"},
        {"error_2A",         texts::ErrorCode(0x2A),                 "error 2A"},
        {"model_xl_plus",    texts::ModelName(0x07),                 "Axe-Fx II XL+"},
        {"model_unknown",    texts::ModelName(0x12),                 "model 0x12"},
        {"header",           texts::MessageName(0, 34),              "the header"},
        {"data_block_5",     texts::MessageName(5, 34),              "data block 5"},
        {"footer",           texts::MessageName(33, 34),             "the footer"},
    });
    // clang-format on
}

// AskingAgain takes a bank index, or nullopt for system data, then the attempt number and the
// number of attempts. Bank 5 is worded F, and nullopt gives "System data".
TEST(DeviceFaultTexts, SayThatADumpWhoseInputWasLostIsAskedForAgain) {
    // clang-format off
    CheckTexts({
        {"bank_A_second",  texts::AskingAgain({0, 2, 3}),            "Bank A: input was lost, asking again (2 of 3)"},
        {"bank_F_third",   texts::AskingAgain({5, 3, 3}),            "Bank F: input was lost, asking again (3 of 3)"},
        {"system_data",    texts::AskingAgain({std::nullopt, 2, 3}), "System data: input was lost, asking again (2 of 3)"},
    });
    // clang-format on
}

// Indices in a layout fault count from 0, while the sentences count from 1: presetIndex 2 reads
// "place 3" and messageIndex 3 reads "Message 4". A data block keeps its index as its number,
// since the header is message 0, so BlockCheckByte with messageIndex 3 reads "Data block 3". A
// preset with a slot set is named by that slot, and otherwise by its place in the file.
TEST(DeviceFaultTexts, SayWhatIsWrongWithADump) {
    // clang-format off
    CheckTexts({
        {"too_large",        texts::LayoutFault(Layout(LayoutFault::TooLarge, [](auto& f) { f.count = 9946369; })),
                             "It holds 9946369 bytes, more than the largest dump any unit takes (6 banks of XL presets, 9946368 bytes)."},
        {"unended",          texts::LayoutFault(Layout(LayoutFault::UnendedMessage, [](auto& f) { f.byte = 12; })),
                             "The message at byte 12 has no end (F7)."},
        {"byte_outside",     texts::LayoutFault(Layout(LayoutFault::ByteOutside, [](auto& f) { f.byte = 6487; })),
                             "Byte 6487 stands outside any message."},
        {"not_part_first",   texts::LayoutFault(Layout(LayoutFault::NotPartOfPreset)),
                             "Message 1 of the preset at place 1 of the file is no part of a preset."},
        {"not_part_open",    texts::LayoutFault(Layout(LayoutFault::NotPartOfPreset, [](auto& f) { f.presetIndex = 1; f.messageIndex = 3; f.slot = 1; })),
                             "Message 4 of preset A001 is no part of a preset."},
        {"other_model",      texts::LayoutFault(Layout(LayoutFault::OtherModel, [](auto& f) { f.presetIndex = 1; f.model = 6; f.modelBefore = 3; })),
                             "A message of the preset at place 2 of the file is for Axe-Fx II XL, the messages before it for Axe-Fx II."},
        {"no_header_first",  texts::LayoutFault(Layout(LayoutFault::NoHeaderFirst, [](auto& f) { f.presetIndex = 2; })),
                             "The preset at place 3 of the file does not begin with a header message."},
        {"footer_check",     texts::LayoutFault(Layout(LayoutFault::FooterCheckByte, [](auto& f) { f.presetIndex = 127; f.slot = 127; })),
                             "The footer of preset A127 has a wrong check byte."},
        {"block_check",      texts::LayoutFault(Layout(LayoutFault::BlockCheckByte, [](auto& f) { f.presetIndex = 1; f.messageIndex = 3; f.slot = 1; })),
                             "Data block 3 of preset A001 has a wrong check byte."},
        {"header_size",      texts::LayoutFault(Layout(LayoutFault::HeaderSize, [](auto& f) { f.count = 13; })),
                             "The header message of the preset at place 1 of the file is 13 bytes long, not 12."},
        {"header_check",     texts::LayoutFault(Layout(LayoutFault::HeaderCheckByte, [](auto& f) { f.presetIndex = 1; f.slot = 1; })),
                             "The header of preset A001 has a wrong check byte."},
        {"no_footer",        texts::LayoutFault(Layout(LayoutFault::NoFooter, [](auto& f) { f.slot = kEditBuffer; })),
                             "Preset the edit buffer ends without its footer message."},
        {"blocks_31",        texts::LayoutFault(Layout(LayoutFault::BlockCount, [](auto& f) { f.slot = 0; f.count = 31; f.expected = 32; })),
                             "Preset A000 has 31 data blocks where 32 belong."},
        {"blocks_1",         texts::LayoutFault(Layout(LayoutFault::BlockCount, [](auto& f) { f.slot = 0; f.count = 1; f.expected = 32; })),
                             "Preset A000 has 1 data block where 32 belong."},
        {"preset_too_large", texts::LayoutFault(Layout(LayoutFault::PresetTooLarge, [](auto& f) { f.slot = 0; f.count = 18203; })),
                             "Preset A000 is 18203 bytes long, longer than a preset of any unit."},
        {"not_whole",        texts::LayoutFault(Layout(LayoutFault::NotWhole, [](auto& f) { f.slot = 5; })),
                             "Preset A005 is not a whole preset."},
        {"no_preset",        texts::LayoutFault(Layout(LayoutFault::NoPreset)),
                             "The dump holds no preset."},
        {"cab",              texts::LayoutFault(Layout(LayoutFault::OtherDump, [](auto& f) { f.other = {sysex::t_other_dump::Kind::Cab, "freakkitchen", 0x7F, 3, {}, {sysex::t_cab_place::Kind::CurrentSlot, 0}}; })),
                             "It is a cab (IR) dump, \"freakkitchen\" (the current cab slot)."},
        {"cab_in_a_slot",    texts::LayoutFault(Layout(LayoutFault::OtherDump, [](auto& f) { f.other = {sysex::t_other_dump::Kind::Cab, "Room", 0x0A, 3, {}, {sysex::t_cab_place::Kind::UserCab, 11}}; })),
                             "It is a cab (IR) dump, \"Room\" (user cab 11)."},
        {"cab_in_no_slot",   texts::LayoutFault(Layout(LayoutFault::OtherDump, [](auto& f) { f.other = {sysex::t_other_dump::Kind::Cab, "Room", 0x70, 3, {}, {}}; })),
                             "It is a cab (IR) dump, \"Room\" (slot 70)."},
        {"first_generation", texts::LayoutFault(Layout(LayoutFault::OtherDump, [](auto& f) { f.other.kind = sysex::t_other_dump::Kind::FirstGenerationBank; })),
                             "It is a first-generation Axe-Fx bank: not for the Axe-Fx II."},
        {"ax8_preset",       texts::LayoutFault(Layout(LayoutFault::OtherDump, [](auto& f) { f.other = {sysex::t_other_dump::Kind::OtherProductPreset, "", 0, 8, sysex::OtherProduct::Ax8, {}}; })),
                             "It is a preset dump of the AX8: not for the Axe-Fx II."},
        {"old_preset",       texts::LayoutFault(Layout(LayoutFault::OtherDump, [](auto& f) { f.other = {sysex::t_other_dump::Kind::OtherProductPreset, "", 0, 0, sysex::OtherProduct::FirstGeneration, {}}; })),
                             "It is a preset dump of the first-generation Axe-Fx: not for the Axe-Fx II."},
        {"system_data",      texts::LayoutFault(Layout(LayoutFault::OtherDump, [](auto& f) { f.other.kind = sysex::t_other_dump::Kind::SystemData; })),
                             "It is system data (global settings and blocks), 128 slots, no preset or bank: it goes back to the unit with restore --system."},
    });
    // clang-format on
}

// Each row builds its outcome with Send, so a sentence depends only on the session end, the two
// counts and what the row's lambda changes. The rows cover each kind of end, from faults found
// before sending to faults inside one message.
TEST(DeviceFaultTexts, SayHowASendEnded) {
    // Returns a change that records where a send stopped. at(1, 6) yields "preset A001 … from data
    // block 6 on" in cancelled_inside, and at(0, 0) yields "the header of preset A000".
    const auto at = [](int slot, size_t message) {
        // Captures slot and message by value, because the returned lambda is called after at has
        // returned, when Send applies it.
        return [=](device::t_send_outcome& o) {
            o.slot = slot;
            o.messageIndex = message;
        };
    };
    // clang-format off
    CheckTexts({
        {"sent_1",            texts::SendOutcome(Send(SendStop::None, 1, 1)),
                              "1 preset sent; the unit confirmed every message."},
        {"sent_3",            texts::SendOutcome(Send(SendStop::None, 3, 3)),
                              "3 presets sent; the unit confirmed every message."},
        {"paced_1",           texts::SendOutcome(Send(SendStop::None, 1, 1, [](auto& o) { o.pace = 20ms; })),
                              "1 preset sent at a pace of 20 ms. Nothing was confirmed: the unit's replies were not awaited."},
        {"paced_unchecked",   texts::SendOutcome(Send(SendStop::None, 3, 3, [](auto& o) { o.pace = 1ms; o.unitModel.reset(); })),
                              "3 presets sent at a pace of 1 ms. Nothing was confirmed: the unit's replies were not awaited. The unit did not answer the model query either, so its model was not checked."},
        {"not_a_dump",        texts::SendOutcome(Send(SendStop::NotADump, 0, 0, [](auto& o) { o.layoutFault = Layout(LayoutFault::ByteOutside, [](auto& f) { f.byte = 4; }); })),
                              "The file is no preset or bank the unit takes: Byte 4 stands outside any message. Nothing was sent."},
        {"numbered_outside",  texts::SendOutcome(Send(SendStop::NumberedOutside, 0, 2, [](auto& o) { o.slot = 384; })),
                              "The file is no preset or bank the unit takes: preset D000 is numbered for bank D, which Axe-Fx II does not have. Nothing was sent."},
        {"slot_twice",        texts::SendOutcome(Send(SendStop::SlotTwice, 0, 256, [](auto& o) { o.slot = 256; o.earlierIndex = 0; o.presetIndex = 128; })),
                              "The presets at places 1 and 129 of the file both go to C000. Nothing was sent."},
        {"edit_buffer_twice", texts::SendOutcome(Send(SendStop::SlotTwice, 0, 2, [](auto& o) { o.slot = kEditBuffer; o.presetIndex = 1; })),
                              "The presets at places 1 and 2 of the file both go to the edit buffer. Nothing was sent."},
        {"bank_missing",      texts::SendOutcome(Send(SendStop::BankMissing, 0, 1, [](auto& o) { o.targetBank = 3; })),
                              "Axe-Fx II has no bank D. Nothing was sent."},
        {"gone_before",       texts::SendOutcome(Send(AskEnd::PortGone, 0, 1)),
                              "The MIDI port went away before anything was sent."},
        {"query_input_lost",  texts::SendOutcome(Send(AskEnd::InputLost, 0, 1)),
                              "The MIDI port's input overflowed, so the unit's answer to the model query may have been lost. Nothing was sent."},
        {"query_flooded",     texts::SendOutcome(Send(AskEnd::Flooded, 0, 1)),
                              "The MIDI port gave more than 1048576 bytes without a pause and without the answer to the model query: no unit that answers is there, or it floods its output. Nothing was sent."},
        {"query_not_taken",   texts::SendOutcome(Send(AskEnd::NotTaken, 0, 1)),
                              "The MIDI port took no byte of the model query in 300 ms. Nothing was sent."},
        {"unanswered",        texts::SendOutcome(Send(AskEnd::Unanswered, 0, 1), fixtures::MarkedAdvice()),
                              "The unit did not answer the model query within 300 ms. Nothing was sent. [no reply]"},
        {"unanswered_beat",   texts::SendOutcome(Send(AskEnd::Unanswered, 0, 1, [](auto& o) { o.heartbeatSeen = true; }), fixtures::MarkedAdvice()),
                              "The unit did not answer the model query within 300 ms, although its tempo heartbeat came. Nothing was sent. [no reply]"},
        {"unanswered_plain",  texts::SendOutcome(Send(AskEnd::Unanswered, 0, 1)),
                              "The unit did not answer the model query within 300 ms. Nothing was sent."},
        {"other_model",       texts::SendOutcome(Send(SendStop::OtherModel, 0, 1, [](auto& o) { o.unitModel = 6; })),
                              "The file is for Axe-Fx II, but the unit is Axe-Fx II XL. Nothing was sent."},
        {"cancelled_0",       texts::SendOutcome(Send(SendStop::Cancelled, 0, 1)),
                              "Stopped on request. 0 presets of 1 were sent before it stopped."},
        {"cancelled_1",       texts::SendOutcome(Send(SendStop::Cancelled, 1, 3, at(1, 0))),
                              "Stopped on request. 1 preset of 3 was sent before it stopped."},
        {"cancelled_inside",  texts::SendOutcome(Send(SendStop::CancelledInside, 1, 3, at(1, 6))),
                              "Stopped on request. 1 preset of 3 was sent before it stopped. It stopped inside preset A001: its messages from data block 6 on were not sent."},
        {"cancelled_writing", texts::SendOutcome(Send(MessageEnd::CancelledWriting, 0, 1, at(kEditBuffer, 0))),
                              "Stopped on request. 0 presets of 1 were sent before it stopped. It stopped while the MIDI port took no byte of the header of the edit buffer."},
        {"cancelled_reply",   texts::SendOutcome(Send(MessageEnd::CancelledAwaiting, 0, 1, at(kEditBuffer, 0))),
                              "Stopped on request. 0 presets of 1 were sent before it stopped. It stopped while the unit's reply to the header of the edit buffer was awaited."},
        {"gone_sending",      texts::SendOutcome(Send(MessageEnd::GoneWhileSending, 0, 3, at(0, 10))),
                              "The MIDI port went away while data block 10 of preset A000 was being sent. 0 presets of 3 were sent before it stopped."},
        {"not_taken",         texts::SendOutcome(Send(MessageEnd::NotTaken, 2, 3, at(2, 33))),
                              "The MIDI port took no byte for 300 ms while the footer of preset A002 was being sent. 2 presets of 3 were sent before it stopped."},
        {"gone_awaiting",     texts::SendOutcome(Send(MessageEnd::GoneWhileAwaiting, 0, 3, at(0, 10))),
                              "The MIDI port went away while the unit's reply to data block 10 of preset A000 was awaited. 0 presets of 3 were sent before it stopped."},
        {"unreplied",         texts::SendOutcome(Send(MessageEnd::Unreplied, 0, 3, at(0, 0))),
                              "The unit did not reply to the header of preset A000 within 300 ms. 0 presets of 3 were sent before it stopped."},
        {"replied_other",     texts::SendOutcome(Send(MessageEnd::Unreplied, 0, 1, [](auto& o) { o.slot = kEditBuffer; o.lastMessage.otherFunction = 0x78; })),
                              "The unit did not reply to the header of the edit buffer within 300 ms (it replied to function 78 instead). 0 presets of 1 were sent before it stopped."},
        {"gone_after",        texts::SendOutcome(Send(MessageEnd::GoneAfter, 1, 3, at(1, 5))),
                              "The MIDI port went away after data block 5 of preset A001 was sent. 1 preset of 3 was sent before it stopped."},
        {"input_lost",        texts::SendOutcome(Send(MessageEnd::InputLost, 0, 1, at(kEditBuffer, 0))),
                              "The MIDI port's input overflowed after the header of the edit buffer was sent, so the unit's reply to it may have been lost. 0 presets of 1 were sent before it stopped."},
        {"flooded",           texts::SendOutcome(Send(MessageEnd::Flooded, 0, 1, at(kEditBuffer, 0))),
                              "The MIDI port gave more than 1048576 bytes without a pause after the header of the edit buffer was sent, and no reply to it: the port never fell quiet. 0 presets of 1 were sent before it stopped."},
        {"unit_error",        texts::SendOutcome(Send(MessageEnd::UnitError, 1, 3, [](auto& o) { o.slot = 1; o.lastMessage.errorCode = 0x01; })),
                              "The unit answered error 01 (refused) to the header of preset A001. 1 preset of 3 was sent before it stopped."},
        {"gone_draining",     texts::SendOutcome(Send(SendStop::GoneDraining, 3, 3, [](auto& o) { o.pace = 2ms; })),
                              "The MIDI port went away while the last bytes were leaving for the unit."},
    });
    // clang-format on
}

// A receive that ended with ReceiveStop::None and 128 presets expects no sentence at all. Counts
// of 1 and 10 pin the singular and plural forms. Misnumbered with slot 128 and expectedSlot 0
// reads "numbered B000 where A000 belongs". messageIndex 3 reads "message 4", and 4 reads "Message
// 5" for system data.
TEST(DeviceFaultTexts, SayHowAReceiveEnded) {
    // clang-format off
    CheckTexts({
        {"received",          texts::ReceiveOutcome(Receive(ReceiveStop::None, 128)),                              ""},
        {"gone_before",       texts::ReceiveOutcome(Receive(AskEnd::PortGone)),
                              "The MIDI port went away before the request."},
        {"cancelled_0",       texts::ReceiveOutcome(Receive(ReceiveStop::Cancelled, 0)),
                              "Stopped on request after 0 presets had come. Nothing was kept."},
        {"cancelled_1",       texts::ReceiveOutcome(Receive(ReceiveStop::Cancelled, 1)),
                              "Stopped on request after 1 preset had come. Nothing was kept."},
        {"query_flooded",     texts::ReceiveOutcome(Receive(AskEnd::Flooded)),
                              "The MIDI port gave more than 1048576 bytes without a pause and without the answer to the model query: no unit that answers is there, or it floods its output."},
        {"query_input_lost",  texts::ReceiveOutcome(Receive(AskEnd::InputLost)),
                              "The MIDI port's input overflowed, so the unit's answer to the model query may have been lost."},
        {"query_not_taken",   texts::ReceiveOutcome(Receive(AskEnd::NotTaken)),
                              "The MIDI port took no byte of the model query in 300 ms."},
        {"unanswered",        texts::ReceiveOutcome(Receive(AskEnd::Unanswered)),
                              "The unit did not answer the model query within 300 ms. A dump can only be received where the unit's MIDI output reaches this port."},
        {"unanswered_beat",   texts::ReceiveOutcome(Receive(AskEnd::Unanswered, 0, [](auto& o) { o.heartbeatSeen = true; })),
                              "The unit did not answer the model query within 300 ms, although its tempo heartbeat came. A dump can only be received where the unit's MIDI output reaches this port."},
        {"unknown_model",     texts::ReceiveOutcome(Receive(ReceiveStop::UnknownModel, 0, [](auto& o) { o.unitModel = 0x12; })),
                              "The unit answered the model query as model 0x12, a model Kestrune does not know. No dump was asked for or received."},
        {"bank_missing",      texts::ReceiveOutcome(Receive(ReceiveStop::BankMissing, 0, [](auto& o) { o.bank = 3; })),
                              "The unit (Axe-Fx II) has no bank D."},
        {"gone_requesting",   texts::ReceiveOutcome(Receive(ReceiveStop::GoneWhileRequesting)),
                              "The MIDI port went away while the request was sent."},
        {"request_not_taken", texts::ReceiveOutcome(Receive(ReceiveStop::RequestNotTaken)),
                              "The MIDI port took no byte of the request in 300 ms."},
        {"gone_after_1",      texts::ReceiveOutcome(Receive(ReceiveStop::GoneWhileCollecting, 1)),
                              "The MIDI port went away after 1 preset had come. Nothing was kept."},
        {"gone_after_10",     texts::ReceiveOutcome(Receive(ReceiveStop::GoneWhileCollecting, 10)),
                              "The MIDI port went away after 10 presets had come. Nothing was kept."},
        {"input_lost_1",      texts::ReceiveOutcome(Receive(ReceiveStop::InputLost, 1)),
                              "The MIDI port's input overflowed after 1 preset had come: some of the dump's bytes were lost. Nothing was kept."},
        {"input_lost_10",     texts::ReceiveOutcome(Receive(ReceiveStop::InputLost, 10)),
                              "The MIDI port's input overflowed after 10 presets had come: some of the dump's bytes were lost. Nothing was kept."},
        {"only_other",        texts::ReceiveOutcome(Receive(ReceiveStop::OnlyOtherMessages, 0, [](auto& o) { o.bank.reset(); o.otherFunctions = {0x0E, 0x23}; })),
                              "The unit sent no system data in 300 ms after the request, only other messages (function 0E 23). Nothing was kept."},
        {"nothing_came",      texts::ReceiveOutcome(Receive(ReceiveStop::NothingCame)),
                              "The unit sent nothing in 300 ms after the request."},
        {"unit_error",        texts::ReceiveOutcome(Receive(ReceiveStop::UnitError, 0, [](auto& o) { o.errorCode = 0x01; })),
                              "The unit answered error 01 (refused) to the request."},
        {"other_model",       texts::ReceiveOutcome(Receive(ReceiveStop::OtherModel, 0, [](auto& o) { o.dumpModel = 6; })),
                              "The unit said it is Axe-Fx II, but the dump it sent is for Axe-Fx II XL. Nothing was kept."},
        {"too_many_bytes",    texts::ReceiveOutcome(Receive(ReceiveStop::TooManyBytes)),
                              "The unit sent more than 8388608 bytes, which is no dump Kestrune knows."},
        {"more_than_a_bank",  texts::ReceiveOutcome(Receive(ReceiveStop::MoreThanABank, 128)),
                              "The dump of bank A is not sound: more than 128 presets came. Nothing was kept."},
        {"cut_off",           texts::ReceiveOutcome(Receive(ReceiveStop::MessageCutOff, 127, [](auto& o) { o.slot = 7; o.messageIndex = 3; })),
                              "A message of the dump was cut off (message 4 of preset A007). Nothing was kept."},
        {"not_sound",         texts::ReceiveOutcome(Receive(ReceiveStop::NotSound, 128, [](auto& o) { o.layoutFault = Layout(LayoutFault::BlockCheckByte, [](auto& f) { f.presetIndex = 5; f.messageIndex = 3; f.slot = 5; }); })),
                              "The dump of bank A is not sound: Data block 3 of preset A005 has a wrong check byte. Nothing was kept."},
        {"misnumbered",       texts::ReceiveOutcome(Receive(ReceiveStop::Misnumbered, 128, [](auto& o) { o.slot = 128; o.expectedSlot = 0; })),
                              "Preset 1 of the dump is numbered B000 where A000 belongs. Nothing was kept."},
        {"short_127",         texts::ReceiveOutcome(Receive(ReceiveStop::Short, 127, [](auto& o) { o.slot = 127; })),
                              "The unit sent 127 presets of bank A, not 128: A127 and after it are missing. Nothing was kept."},
        {"short_1",           texts::ReceiveOutcome(Receive(ReceiveStop::Short, 1, [](auto& o) { o.slot = 1; })),
                              "The unit sent 1 preset of bank A, not 128: A001 and after it are missing. Nothing was kept."},
        {"not_a_bank",        texts::ReceiveOutcome(Receive(ReceiveStop::NotABank, 130)),
                              "The unit sent 130 presets of bank A, not 128. Nothing was kept."},
        {"system_check",      texts::ReceiveOutcome(Receive(ReceiveStop::SystemCheckByte, 0, [](auto& o) { o.bank.reset(); })),
                              "Message 1 of the system data has a wrong check byte. Nothing was kept."},
        {"system_cut_off",    texts::ReceiveOutcome(Receive(ReceiveStop::SystemCutOff, 0, [](auto& o) { o.bank.reset(); o.messageIndex = 4; })),
                              "Message 5 of the system data was cut off. Nothing was kept."},
    });
    // clang-format on
}

TEST(DeviceFaultTexts, SayWhyAPortDidNotOpen) {
    // Holder, process id and raw name are all set here. bare and unknown copy this fault and each
    // change one thing, so the three busy sentences differ only in how much of the holder they can
    // name.
    device::t_open_fault named = Open(OpenFault::NodeBusy, "/dev/snd/midiC1D0", EBUSY);
    named.rawName = "hw:1,0";
    named.holder = device::t_port_holder{1234, "pipewire"};
    device::t_open_fault bare = named;
    // With the program name cleared, the expected sentence names only the process id: "in use by
    // process 1234".
    bare.holder->program.clear();
    device::t_open_fault unknown = named;
    // With no holder known, the sentence falls back to the port path and the general clause
    // "another program holds it".
    unknown.holder.reset();
    // The marked advice the three busy-node sentences end with. The sequencer sentences below end
    // in their own fixed words.
    const std::string road = " [beside the holder]";
    const std::string busyWithName = "hw:1,0 is in use by pipewire (process 1234)." + road;
    const std::string busyBare = "hw:1,0 is in use by process 1234." + road;
    const std::string busyUnknown =
        "The MIDI port /dev/snd/midiC1D0 is busy: another program holds it." + road;
    // A busy sequencer port whose raw port has a known holder. The raw name and holder replace the
    // general clause of sequencer_busy, and clearing the program name again drops it from the
    // sentence.
    device::t_open_fault heldBeneath = Open(OpenFault::SequencerBusy, "16:0", EBUSY);
    heldBeneath.rawName = "hw:1,0";
    heldBeneath.holder = device::t_port_holder{1234, "pipewire"};
    device::t_open_fault heldBeneathBare = heldBeneath;
    heldBeneathBare.holder->program.clear();
    // clang-format off
    CheckTexts({
        {"no_node",         OpenFaultText(Open(OpenFault::NoNode, "/dev/snd/midiC9D9", ENOENT)),
                            "There is no MIDI port at /dev/snd/midiC9D9."},
        {"busy_named",      OpenFaultText(named),   busyWithName.c_str()},
        {"busy_bare",       OpenFaultText(bare),    busyBare.c_str()},
        {"busy_unknown",    OpenFaultText(unknown), busyUnknown.c_str()},
        {"not_permitted",   OpenFaultText(Open(OpenFault::NodeNotPermitted, "/dev/snd/midiC1D0", EACCES)),
                            "This user may not use the MIDI port /dev/snd/midiC1D0 (on most systems, members of the group \"audio\" may)."},
        {"folder",          OpenFaultText(Open(OpenFault::NodeIsFolder, "/tmp", EISDIR)),
                            "/tmp is a folder, not a MIDI port."},
        {"not_opened",      OpenFaultText(Open(OpenFault::NodeNotOpened, "/dev/x", ENOMEM)),
                            "The MIDI port /dev/x could not be opened: Cannot allocate memory."},
        {"not_a_device",    OpenFaultText(Open(OpenFault::NotADeviceNode, "/tmp/a.syx")),
                            "/tmp/a.syx is not a device node, so it is no MIDI port."},
        {"not_raw",         OpenFaultText(Open(OpenFault::TerminalNotRaw, "/dev/pts/3", EIO)),
                            "/dev/pts/3 is a terminal that could not be put into raw mode (Input/output error), so it would change the bytes of a dump: it is no MIDI port."},
        {"no_sequencer",    OpenFaultText(Open(OpenFault::SequencerNotOpened, "16:0", ENOENT)),
                            "The ALSA sequencer could not be opened to reach 16:0: No such file or directory."},
        {"port_not_made",   OpenFaultText(Open(OpenFault::SequencerPortNotMade, "16:0", ENOMEM)),
                            "Kestrune could not make its sequencer port: Cannot allocate memory."},
        {"no_seq_port",     OpenFaultText(Open(OpenFault::NoSequencerPort, "99:9")),
                            "There is no sequencer port 99:9."},
        {"sequencer_busy",  OpenFaultText(Open(OpenFault::SequencerBusy, "16:0", EBUSY)),
                            "The sequencer port 16:0 is busy: another program holds the unit's raw MIDI port. Close that program and try again."},
        {"sequencer_held",  OpenFaultText(heldBeneath),
                            "The sequencer port 16:0 is busy: hw:1,0 is in use by pipewire (process 1234). Close that program and try again."},
        {"sequencer_held_bare", OpenFaultText(heldBeneathBare),
                            "The sequencer port 16:0 is busy: hw:1,0 is in use by process 1234. Close that program and try again."},
        {"refused",         OpenFaultText(Open(OpenFault::SequencerRefused, "16:0", EPERM)),
                            "The sequencer port 16:0 does not let Kestrune connect to it."},
        {"not_connected",   OpenFaultText(Open(OpenFault::SequencerNotConnected, "16:0", ENXIO)),
                            "Kestrune could not connect to the sequencer port 16:0: No such device or address."},
    });
    // clang-format on
}

TEST(DeviceFaultTexts, SayWhyNoPortWasChosen) {
    device::t_port_choice notAName;
    notAName.fault = device::ChoiceFault::NotAName;
    notAName.given = "nowhere";
    device::t_port_choice noneNamed;
    noneNamed.fault = device::ChoiceFault::NoUnitPort;
    // Listing lines are tab-separated fields, copied into the sentence unchanged after the marker.
    noneNamed.listing = {"\thw:2,0\tKeystation: Keystation MIDI 1"};
    device::t_port_choice several;
    several.fault = device::ChoiceFault::SeveralUnitPorts;
    // Two lines marked as unit ports, so the choice cannot pick one. Both lines appear after the
    // marker in their listed order.
    several.listing = {"\thw:1,0\tAXE-FX II: AXE-FX II MIDI 1\tunit",
                       "\thw:3,1\tUSB Audio: axe-fx ii midi 2\tunit"};
    // Made by the real chooser from an empty list rather than by hand, so no_port also pins which
    // fault ChooseUnitPort gives when nothing is listed.
    device::t_port_choice nothingListed = device::ChooseUnitPort({});
    // A name resolved against an empty list. Its advice carries the name given, as notANameText
    // shows.
    device::t_port_choice unlistedName = device::ResolvePort("nowhere", {});

    // The firmware note is also the tail of attached, so the note for an attached device without a
    // port ends with the same instructions word for word.
    const std::string firmware =
        "The unit's USB interface (2466:0003) has no firmware yet, so the unit has no MIDI port. "
        "Take the firmware file from the maker's driver package, put it at "
        "/lib/firmware/kestrune/axefx2load.hex, install fxload, then plug the unit in again: "
        "Kestrune's udev rule loads it.";
    // Used alone by NoPortNote(false) and by NoUnitPort with an empty listing, and after a leading
    // clause in noPortAtAll and found.
    const std::string check =
        "Is the unit switched on and its USB cable plugged in? On Linux the unit's USB interface "
        "also needs its firmware loaded when it is plugged in (a udev rule that runs fxload).";
    const std::string attached =
        "A USB device of the unit's maker (vendor id 2466) is attached but has no MIDI port. " +
        firmware;
    // The marked advice for a name that matches no port, carrying the given name.
    const std::string notANameText = "[no port nowhere]";
    const std::string noPortAtAll = "There is no MIDI port. " + check;
    // When the device is present and a name resolved to nothing, the note follows the choice's
    // advice after one space. With a listing, as in usable_listed, the expected text has no note.
    const std::string unlisted = notANameText + " " + attached;
    // NoPortFound starts in lower case and is followed by the same check text as the other notes.
    const std::string found = "no MIDI port found. " + check;
    // clang-format off
    CheckTexts({
        {"not_a_name",       ChoiceFaultText(notAName),   notANameText.c_str()},
        {"none_named",       ChoiceFaultText(noneNamed),  "[none named]\n  \thw:2,0\tKeystation: Keystation MIDI 1"},
        {"several_named",    ChoiceFaultText(several),    "[several named]\n  \thw:1,0\tAXE-FX II: AXE-FX II MIDI 1\tunit\n  \thw:3,1\tUSB Audio: axe-fx ii midi 2\tunit"},
        {"no_port",          ChoiceFaultText(nothingListed), "There is no MIDI port."},
        {"firmware",         texts::UnitWithoutFirmwareNote(), firmware.c_str()},
        {"note_without_usb", texts::NoPortNote(false),       check.c_str()},
        {"note_with_usb",    texts::NoPortNote(true),        attached.c_str()},
        {"usable_none",      NoUsablePortText(nothingListed, false), noPortAtAll.c_str()},
        {"usable_unlisted",  NoUsablePortText(unlistedName, true),   unlisted.c_str()},
        {"usable_listed",    NoUsablePortText(noneNamed, true),      "[none named]\n  \thw:2,0\tKeystation: Keystation MIDI 1"},
        {"ports_none",       texts::NoPortFound(false),      found.c_str()},
        {"unit_port_none",   NoUnitPortText({}, false),   check.c_str()},
    });
    // clang-format on
    device::t_port_list failed;
    // A negative errno is how the card listing's failure is stored. The sentence reports the
    // description of ENOMEM and no check note.
    failed.cardListError = -ENOMEM;
    // Checked outside the table because the listing is built by setting one field after declaring
    // it.
    EXPECT_EQ(NoUnitPortText(failed, false).toStdString(),
              "The sound cards could not be listed: Cannot allocate memory.");
}

// A system data send of `count` messages that stopped after `sent`, at message `sent`.
device::t_system_send_outcome
System(fake::t_session_end<device::SystemSendStop> stop, size_t sent, size_t count,
       const std::function<void(device::t_system_send_outcome&)>& change = {}) {
    // A system data outcome built like Send: defaults for every field a system sentence reads,
    // then the row's change.
    device::t_system_send_outcome outcome;
    outcome.stop = stop.stop;
    outcome.modelQuery = stop.modelQuery;
    // As in Send, a session that ended at no message leaves the last message Confirmed.
    outcome.lastMessage.end = stop.message.value_or(device::MessageEnd::Confirmed);
    outcome.messagesSent = sent;
    outcome.messageCount = count;
    // The message index equals the count sent, so the sentence names the message after the last
    // one sent. System(Unreplied, 2, 4) reads "message 3 of 4".
    outcome.messageIndex = sent;
    outcome.fileModel = sysex::kModelAxeFx2;
    outcome.unitModel = sysex::kModelAxeFx2;
    // The system sentences read "2000 ms" from here. The whole-dump test overrides it to 300 ms
    // for its not_sent row.
    outcome.timeout = 2000ms;
    if (change)
        change(outcome);
    return outcome;
}

// One message gives "its 1 message", and more give the plural forms. OtherModels with messageIndex
// 2 reads "Message 3", naming that message's model against the model of the messages before it. An
// unknown file model prints in hex, and a function no dump carries prints as two hex digits.
TEST(DeviceFaultTexts, SayHowASystemDataSendEnded) {
    using device::SystemSendStop;
    // clang-format off
    CheckTexts({
        {"sent_1",          texts::SystemSendOutcome(System(SystemSendStop::None, 1, 1)),
         "The system data was sent: the unit confirmed its 1 message."},
        {"paced_unchecked", texts::SystemSendOutcome(System(SystemSendStop::None, 4, 4, [](auto& o) { o.pace = 10ms; o.unitModel.reset(); })),
         "The system data was sent at a pace of 10 ms, 4 messages. Nothing was confirmed: the unit's replies were not awaited. The unit did not answer the model query either, so its model was not checked."},
        {"unconfirmed",     texts::SystemSendOutcome(System(MessageEnd::Unreplied, 2, 4)),
         "The unit did not confirm message 3 of 4 of the system data within 2000 ms. 2 messages of 4 were sent before it stopped."},
        {"other_reply",     texts::SystemSendOutcome(System(MessageEnd::Unreplied, 1, 4, [](auto& o) { o.lastMessage.otherFunction = 0x14; })),
         "The unit did not confirm message 2 of 4 of the system data within 2000 ms (it replied to function 14 instead). 1 message of 4 was sent before it stopped."},
        {"refused",         texts::SystemSendOutcome(System(MessageEnd::UnitError, 2, 4, [](auto& o) { o.lastMessage.errorCode = 0x01; })),
         "The unit answered error 01 (refused) to message 3 of 4 of the system data. 2 messages of 4 were sent before it stopped."},
        {"gone_sending",    texts::SystemSendOutcome(System(MessageEnd::GoneWhileSending, 0, 4)),
         "The MIDI port went away while message 1 of 4 of the system data was being sent. 0 messages of 4 were sent before it stopped."},
        {"not_taken",       texts::SystemSendOutcome(System(MessageEnd::NotTaken, 3, 4)),
         "The MIDI port took no byte for 2000 ms while message 4 of 4 of the system data was being sent. 3 messages of 4 were sent before it stopped."},
        {"gone_draining",   texts::SystemSendOutcome(System(SystemSendStop::GoneDraining, 4, 4)),
         "The MIDI port went away while the last bytes were leaving for the unit. 4 messages of 4 were sent before it stopped."},
        {"cancelled",       texts::SystemSendOutcome(System(SystemSendStop::Cancelled, 1, 4)),
         "Stopped on request. 1 message of 4 was sent before it stopped."},
        {"unanswered",      texts::SystemSendOutcome(System(AskEnd::Unanswered, 0, 4, [](auto& o) { o.unitModel.reset(); }), fixtures::MarkedAdvice()),
         "The unit did not answer the model query within 2000 ms. Nothing was sent. [no reply]"},
        {"other_model",     texts::SystemSendOutcome(System(SystemSendStop::OtherModel, 0, 4, [](auto& o) { o.unitModel = 7; })),
         "The file is for Axe-Fx II, but the unit is Axe-Fx II XL+. Nothing was sent."},
        {"two_models",      texts::SystemSendOutcome(System(SystemSendStop::OtherModels, 0, 3, [](auto& o) { o.messageIndex = 2; o.model = 6; })),
         "The file is no system dump: Message 3 is for Axe-Fx II XL, the messages before it for Axe-Fx II. Nothing was sent."},
        {"unknown_model",   texts::SystemSendOutcome(System(SystemSendStop::UnknownModel, 0, 1, [](auto& o) { o.fileModel = 0x10; })),
         "The file is no system dump: Its messages are for model 0x10, no unit of the Axe-Fx II family. Nothing was sent."},
        {"request",         texts::SystemSendOutcome(System(SystemSendStop::NoDumpFunction, 0, 1, [](auto& o) { o.function = 0x1C; })),
         "The file is no system dump: Message 1 is of function 1C, which no dump of the unit carries. Nothing was sent."},
    });
    // clang-format on
}

// A whole system data send, and a file of presets offered as system data, as the workflow words
// them for a real Axe-Fx II system dump of 4352 messages.
TEST(DeviceFaultTexts, SayHowAWholeSystemDumpWentAndWhatAPresetFileIs) {
    using device::SystemSendStop;
    // clang-format off
    CheckTexts({
        {"sent_all",     texts::SystemSendOutcome(System(SystemSendStop::None, 4352, 4352)),
         "The system data was sent: the unit confirmed all 4352 messages."},
        {"not_sent",     texts::SystemSendOutcome(System(MessageEnd::Unreplied, 0, 4352, [](auto& o) { o.timeout = 300ms; })),
         "The unit did not confirm message 1 of 4352 of the system data within 300 ms. 0 messages of 4352 were sent before it stopped."},
        {"error_05",     texts::SystemSendOutcome(System(MessageEnd::UnitError, 2, 4352, [](auto& o) { o.lastMessage.errorCode = 0x05; })),
         "The unit answered error 05 (understood but not done) to message 3 of 4352 of the system data. 2 messages of 4352 were sent before it stopped."},
        {"other_model",  texts::SystemSendOutcome(System(SystemSendStop::OtherModel, 0, 4352, [](auto& o) { o.unitModel = 6; })),
         "The file is for Axe-Fx II, but the unit is Axe-Fx II XL. Nothing was sent."},
        {"a_preset",     texts::SystemSendOutcome(System(SystemSendStop::PresetsNotSystem, 0, 35, [](auto& o) { o.presetCount = 1; o.firstNumber = 5; })),
         "The file holds presets, not system data: 1 presets, the first for A005. Send it as a preset or bank instead. Nothing was sent."},
        {"a_bank",       texts::SystemSendOutcome(System(SystemSendStop::PresetsNotSystem, 0, 4480, [](auto& o) { o.presetCount = 128; o.firstNumber = 256; })),
         "The file holds presets, not system data: 128 presets, the first for C000. Send it as a preset or bank instead. Nothing was sent."},
        {"short",        texts::SystemSendOutcome(System(SystemSendStop::NotWholeSystem, 0, 4317, [](auto& o) { o.systemCheck.fault = sysex::SystemDumpFault::Short; o.systemCheck.slotIndex = 127; })),
         "The file is no system dump: It begins as the Axe-Fx II's system data, but holds 127 of its 128 slots. Nothing was sent."},
    });
    // clang-format on
}

} // namespace
