// The words for what the device layer reports: its typed faults and outcomes turned into the
// sentences the command line and the workflows show, through Qt's translation. The device layer
// has no words of its own; this is where each of its sentences is made, once.
#pragma once

#include "device/MessageSender.h"
#include "device/MidiPort.h"
#include "device/PortFault.h"
#include "device/PresetLayout.h"
#include "device/ReceiveSession.h"
#include "device/SendSession.h"
#include "device/SystemDataSession.h"
#include "device/UnitExchange.h"
#include "device/alsa/MidiPortList.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace DeviceFaultTexts {

// What a user can do next, in the words of the program they use (the command line's options, or
// the app's menus and what the app can do): each face keeps its own table (CommandLineAdvice in
// src/cli, AppAdvice in src/app) and gives it to the workflows, which give it to the sentences
// below that end in advice. Each entry is the face's whole part of its sentence.
struct FaceAdvice {
    // Follows "Nothing was sent." when the unit did not answer the model query.
    QString (*noReply)();
    // Follows who holds a busy raw port: how to reach the unit beside that program.
    QString (*besideRawHolder)();
    // The whole sentence for a port given or chosen that names no port; %1 what it was.
    QString (*portNotFound)(const QString& given);
    // What to do when no port, or several, are named AXE-FX; the list of ports follows.
    QString (*noUnitPortNamed)();
    QString (*severalUnitPortsNamed)();
};

// The unit's full name ("Axe-Fx II XL"), or "model 0x12" for a model nobody knows.
QString ModelName(uint8_t model);
// "error 05 (understood but not done)", or "error 2A" for an undocumented code.
QString ErrorCode(uint8_t code);
// "A003", or "the edit buffer" for 7F xx; numbers past bank F as "preset 1234".
QString SlotName(int presetNumber);
// The bank's letter alone, "A" ... "F", as file names and lists of banks show it.
QString BankLetter(int bank);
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
// How a send ended: one or two sentences. Without the face's advice for a unit that did not
// answer the model query; the workflows give the face's advice.
QString SendOutcome(const device::t_send_outcome& outcome);
QString SendOutcome(const device::t_send_outcome& outcome, const FaceAdvice& advice);
// How a receive ended: one or two sentences.
QString ReceiveOutcome(const device::t_receive_outcome& outcome);
// How a system data send ended, or why the file is no system dump: one or two sentences; as
// SendOutcome, the face's advice for an unanswered model query given with it.
QString SystemSendOutcome(const device::t_system_send_outcome& outcome);
QString SystemSendOutcome(const device::t_system_send_outcome& outcome, const FaceAdvice& advice);
// The sentence of a send whose model query went unanswered, with the face's advice after it.
QString WithNoReplyAdvice(const QString& sentence, const FaceAdvice& advice);
// Why a port could not be opened, naming it.
QString OpenFault(const device::t_open_fault& fault, const FaceAdvice& advice);

// Why no port was chosen, with the ports listed one a line where the choice lists them.
QString ChoiceFault(const device::t_port_choice& choice, const FaceAdvice& advice);
// Why no port of the unit can be used for a send or a backup: the choice's fault and, with no
// port listed at all, what to check.
QString NoUsablePort(const device::t_port_choice& choice, bool unitUsbDevicePresent,
                     const FaceAdvice& advice);
// What to check when the system has no MIDI port at all (or none of the unit), given whether a
// USB device of the unit's maker is attached.
QString NoPortNote(bool unitUsbDevicePresent);
// The ports command's line for a system without any MIDI port.
QString NoPortFound(bool unitUsbDevicePresent);
// Why the listing found no port of the unit: ALSA's failure, no port at all, or the choice's.
QString NoUnitPort(const device::t_port_list& listed, bool unitUsbDevicePresent,
                   const FaceAdvice& advice);
// The sound cards could not be listed, in ALSA's words.
QString ListFault(const device::t_port_list& listed);
// The unit waits for its firmware: that, and how to get it loaded.
QString UnitWithoutFirmwareNote();
// The progress line of a receive that lost input and asks the unit again.
QString AskingAgain(const device::t_asking_again& again);

} // namespace DeviceFaultTexts
