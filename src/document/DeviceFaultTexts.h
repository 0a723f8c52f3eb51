// The words for what the device layer reports: its typed faults and outcomes turned into the
// sentences the command line and the workflows show, through Qt's translation. The device layer
// has no words of its own; this is where each of its sentences is made, once.
#pragma once

#include "device/MessageSender.h"
#include "device/MidiPort.h"
#include "device/MidiPortList.h"
#include "device/PortFault.h"
#include "device/PresetLayout.h"
#include "device/ReceiveSession.h"
#include "device/SendSession.h"
#include "device/SystemDataSession.h"
#include "device/UnitExchange.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace DeviceFaultTexts {

// Whom the sentences speak to. What a user can do next is said in the words of the program they
// use: the command line's options, or the app's menus and what the app can do. Set once at
// start-up by the program; the command line's by default.
enum class Face { CommandLine, App };
void SpeakFor(Face face);
Face Speaking();

// The unit's full name ("Axe-Fx II XL"), or "model 0x12" for a model nobody knows.
QString ModelName(uint8_t model);
// "error 05 (understood but not done)", or "error 2A" for an undocumented code.
QString ErrorCode(uint8_t code);
// "A003", or "the edit buffer" for 7F xx; numbers past bank F as "preset 1234".
QString SlotName(int presetNumber);
// "bank A" ... "bank F" for 0 to 5, "bank 9" past them.
QString BankName(int bank);
// "preset A003", or "the edit buffer".
QString PresetLabel(int presetNumber);
// "the header", "data block 5" (counting from 1) or "the footer" of a preset of that many
// messages.
QString MessageName(size_t messageIndex, size_t messageCount);

// Who asked the model query: a send's sentences end in "Nothing was sent.", a receive's say where
// a dump can be received.
enum class QueryFor { Send, Receive };
// How the model query ended without the unit's model, as one or two sentences; empty for
// Answered and Cancelled (a cancel is worded by each with what it had done).
QString ModelQueryEnd(device::AskEnd end, bool heartbeatSeen, device::Milliseconds timeout,
                      QueryFor asking);
// How a confirmed message ended unconfirmed, `here` naming it ("the header of preset A001",
// "message 3 of 4 of the system data"); empty for Confirmed and the cancels.
QString UnconfirmedMessage(const device::t_message_sent& sent, const QString& here,
                           device::Milliseconds timeout);
// The unit answered the model query with a model Kestrune does not know: no dump was asked for.
QString UnknownModelNoDump(uint8_t model);

// What is wrong with a dump that is no whole preset or bank, as one sentence.
QString LayoutFault(const device::t_layout_fault& fault);
// How a send ended: one or two sentences.
QString SendOutcome(const device::t_send_outcome& outcome);
// How a receive ended: one or two sentences.
QString ReceiveOutcome(const device::t_receive_outcome& outcome);
// How a system data send ended, or why the file is no system dump: one or two sentences.
QString SystemSendOutcome(const device::t_system_send_outcome& outcome);
// Why a port could not be opened, naming it.
QString OpenFault(const device::t_open_fault& fault);

// Why no port was chosen, with the ports listed one a line where the choice lists them.
QString ChoiceFault(const device::t_port_choice& choice);
// Why no port of the unit can be used for a send or a backup: the choice's fault and, with no
// port listed at all, what to check.
QString NoUsablePort(const device::t_port_choice& choice, bool unitUsbDevicePresent);
// What to check when the system has no MIDI port at all (or none of the unit), given whether a
// USB device of the unit's maker is attached.
QString NoPortNote(bool unitUsbDevicePresent);
// The ports command's line for a system without any MIDI port.
QString NoPortFound(bool unitUsbDevicePresent);
// Why the listing found no port of the unit: ALSA's failure, no port at all, or the choice's.
QString NoUnitPort(const device::t_port_list& listed, bool unitUsbDevicePresent);
// The sound cards could not be listed, in ALSA's words.
QString ListFault(const device::t_port_list& listed);
// The unit waits for its firmware: that, and how to get it loaded.
QString UnitWithoutFirmwareNote();
// The progress line of a receive that lost input and asks the unit again.
QString AskingAgain(const device::t_asking_again& again);

} // namespace DeviceFaultTexts
