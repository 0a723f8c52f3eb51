/*
 * Exchanges user cabs with the unit over one UnitInput. AskModel queries the model once and keeps
 * the answer in m_model, unless the query was cancelled; Receive and Send both start from that
 * kept answer. Receive builds a request for the cab, drops waiting input, writes the request, and
 * lets Collect gather cab messages until the footer or a silence. It then refuses a cab that is
 * not whole or is of another model, and renumbers one sent for the current slot. Send checks the
 * given cab and rewrites its model and check bytes for the other model of the same family.
 * SendMessages then sends it one confirmed message at a time. Every outcome gets the session's
 * waits and model answer through Stopped.
 */
#include "CabSession.h"

#include "DeviceMessages.h"
#include "MessageSender.h"
#include "sysex/DumpFormat.h"
#include "sysex/DumpLayout.h"
#include "sysex/SysexMessages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace device {

namespace {

// A send stops at an error reply to the message just sent; no other function's error stops it.
constexpr std::array<uint8_t, 0> kNoOtherFunctions{};

// Collect keeps only messages with these functions and skips the unit's other output.
bool IsCabFunction(uint8_t function) {
    return function == sysex::kFunctionCabHeader || function == sysex::kFunctionCabData ||
           function == sysex::kFunctionCabFooter;
}

std::vector<uint8_t> UnitMessage(uint8_t model, uint8_t function,
                                 std::initializer_list<uint8_t> payload) {
    // Byte by byte: GCC 12 takes an insert into a fresh six-byte vector for an overflow.
    std::vector<uint8_t> message;
    message.reserve(payload.size() + 8);
    for (const uint8_t byte : sysex::kMakerPrefix)
        message.push_back(byte);
    message.push_back(model);
    message.push_back(function);
    for (const uint8_t byte : payload)
        message.push_back(byte);
    // The check byte covers everything appended so far, so it has to come after the payload and
    // before the end byte.
    message.push_back(sysex::CheckByte(message));
    message.push_back(sysex::kMessageEnd);
    return message;
}

// Every message of the cab with `model` for its model byte, and its check byte made again.
std::vector<uint8_t> WithModel(std::span<const uint8_t> cab, uint8_t model) {
    // The changes go into a copy. The spans from splitting the original give offsets that match
    // the copy, because the lengths are equal.
    std::vector<uint8_t> moved(cab.begin(), cab.end());
    const sysex::t_message_split split = sysex::SplitMessages(cab);
    for (const std::span<const uint8_t> message : split.messages) {
        const auto at = static_cast<size_t>(message.data() - cab.data());
        moved[at + sysex::kModelByteOffset] = model;
        // The check byte is second to last, after it only the end byte. It is computed after the
        // model byte has changed, over the message bytes before it.
        const size_t check = at + message.size() - 2;
        moved[check] =
            sysex::CheckByte(std::span<const uint8_t>(moved).subspan(at, message.size() - 2));
    }
    return moved;
}

} // namespace

// The model decides whether the cab's slot takes one or two payload bytes. No slot means the model
// has no such cab, and Receive reports that as NoSuchCab.
std::optional<std::vector<uint8_t>> CabRequest(uint8_t model, int cab) {
    const std::optional<std::vector<uint8_t>> slot =
        sysex::CabSlotBytes(model, {sysex::t_cab_place::Kind::UserCab, cab});
    if (!slot)
        return std::nullopt;
    if (slot->size() == 1)
        return UnitMessage(model, kFunctionCabRequest, {(*slot)[0]});
    return UnitMessage(model, kFunctionCabRequest, {(*slot)[0], (*slot)[1]});
}

bool SameCabFamily(uint8_t one, uint8_t other) {
    // An unknown model shares a family with nothing, not even itself, so Send refuses its cabs as
    // OtherFamily.
    if (!IsKnownModel(one) || !IsKnownModel(other))
        return false;
    return sysex::HasTwoByteCabSlot(one) == sysex::HasTwoByteCabSlot(other);
}

CabSession::CabSession(Transport& port, t_cab_options options, t_session_hooks hooks)
    : m_options(options), m_hooks(std::move(hooks)), m_input(port, WaitStopOf(m_hooks)) {}

// Starting from the kept model answer makes every stop carry unitModel, modelQuery and
// heartbeatSeen alongside the waits.
t_cab_outcome CabSession::Stopped(CabStop stop) const {
    t_cab_outcome outcome;
    if (m_model)
        outcome = *m_model;
    outcome.stop = stop;
    outcome.timeout = m_options.timeout;
    outcome.silence = m_options.silence;
    return outcome;
}

t_cab_outcome CabSession::AskModel() {
    if (m_model)
        return *m_model;
    // This point is reached only while no answer is kept, so a cancelled query is asked again on
    // the next call.
    const t_model_answer answer = QueryModel(m_input, m_options.timeout);
    t_cab_outcome outcome = Stopped(CabStop::None);
    outcome.modelQuery = answer.end;
    outcome.heartbeatSeen = answer.heartbeatSeen;
    if (answer.end != AskEnd::Answered) {
        outcome.stop = CabStop::ModelQuery;
    } else {
        outcome.unitModel = answer.model;
        if (!IsKnownModel(answer.model))
            outcome.stop = CabStop::UnknownModel;
    }
    // A cancel is the caller's to repeat; every other answer stands for the session.
    if (answer.end != AskEnd::Cancelled)
        m_model = outcome;
    return outcome;
}

t_cab_outcome CabSession::Receive(int cab) {
    t_cab_outcome outcome = AskModel();
    // The cab is set before any stop, so every outcome of Receive names the cab asked for.
    outcome.cab = cab;
    // A model stop, including one kept from an earlier call, ends Receive before anything is
    // written.
    if (!outcome.Done())
        return outcome;
    const uint8_t model = *outcome.unitModel;
    const std::optional<std::vector<uint8_t>> request = CabRequest(model, cab);
    if (!request) {
        outcome.stop = CabStop::NoSuchCab;
        return outcome;
    }
    // A cancel is checked before the write, so a cancelled receive sends nothing to the unit.
    if (m_hooks.cancelRequested && m_hooks.cancelRequested()) {
        outcome.stop = CabStop::Cancelled;
        return outcome;
    }
    // What came before the request cannot be its answer.
    if (!m_input.DropWaiting()) {
        outcome.stop = m_input.InputLost() ? CabStop::InputLost : CabStop::GoneWhileRequesting;
        return outcome;
    }
    const IoStatus written = m_input.Write(*request, m_options.timeout);
    if (written != IoStatus::Done) {
        // PortGone maps to GoneWhileRequesting, Timeout to RequestNotTaken, and any other status
        // to Cancelled.
        outcome.stop = written == IoStatus::PortGone  ? CabStop::GoneWhileRequesting
                       : written == IoStatus::Timeout ? CabStop::RequestNotTaken
                                                      : CabStop::Cancelled;
        return outcome;
    }
    if (!Collect(outcome))
        return outcome;

    // Each refusal below clears the bytes, so a stopped outcome never carries part of a cab.
    outcome.check = sysex::CheckCab(outcome.bytes);
    if (outcome.check.fault != sysex::CabFault::None) {
        outcome.stop = CabStop::NotWhole;
        outcome.bytes.clear();
        return outcome;
    }
    outcome.cabModel = outcome.check.model;
    if (outcome.cabModel != model) {
        outcome.stop = CabStop::OtherModelCame;
        outcome.bytes.clear();
        return outcome;
    }
    const sysex::t_next_message header = sysex::NextMessage(outcome.bytes, 0);
    const sysex::t_cab_place asked{sysex::t_cab_place::Kind::UserCab, cab};
    const sysex::t_cab_place answered = sysex::CabPlaceOf(header.message);
    if (answered == asked)
        return outcome;
    if (answered.kind != sysex::t_cab_place::Kind::CurrentSlot) {
        outcome.stop = CabStop::WrongPlace;
        outcome.answeredPlace = answered;
        outcome.bytes.clear();
        return outcome;
    }
    // A cab answered for the current slot is rewritten to name the place asked for.
    outcome.bytes = *sysex::PlaceCab(outcome.bytes, asked);
    return outcome;
}

// The cab's messages until its footer; the unit's other output (replies, notices, heartbeats)
// is left out. A cab that stops coming for the silence, or breaks off, is cut off.
bool CabSession::Collect(t_cab_outcome& outcome) {
    const auto fail = [&outcome](CabStop stop) {
        outcome.stop = stop;
        outcome.bytes.clear();
        return false;
    };
    size_t messages = 0;
    // The deadline starts again with each cab message that is kept, so silence measures the gap
    // between messages, not the whole transfer.
    auto end = Clock::now() + m_options.silence;
    for (;;) {
        if (m_hooks.cancelRequested && m_hooks.cancelRequested())
            return fail(CabStop::Cancelled);
        // Waiting in slices of at most kCancelLookEvery lets a cancel be noticed during a long
        // silence.
        const t_unit_message message = m_input.Next(std::min(end, Clock::now() + kCancelLookEvery));
        if (message.status == InputStatus::PortGone) {
            outcome.messageIndex = messages;
            // A port lost before the first message counts as lost during the request. After that
            // it is a cut-off, with messageIndex set to the messages already kept.
            return fail(messages == 0 ? CabStop::GoneWhileRequesting : CabStop::CutOff);
        }
        if (message.status == InputStatus::InputLost)
            return fail(CabStop::InputLost);
        if (message.status != InputStatus::Message) {
            // Bytes of a message already begun count as something having come. At the deadline
            // they make the stop CutOff rather than NothingCame.
            const size_t begun = m_input.Reassembler().CurrentMessage().size();
            if (Clock::now() < end)
                continue;
            if (messages == 0 && begun == 0)
                return fail(CabStop::NothingCame);
            outcome.messageIndex = messages;
            return fail(CabStop::CutOff);
        }
        const t_incoming& incoming = message.incoming;
        // Only a reply with a correct check byte that answers function 19 with an error stops the
        // collection; other replies fall to the skip below.
        if (incoming.kind == IncomingKind::Reply && incoming.checkRight &&
            incoming.answeredFunction == kFunctionCabRequest && incoming.errorCode != kReplyDone) {
            outcome.errorCode = incoming.errorCode;
            return fail(CabStop::RequestRefused);
        }
        if (incoming.kind != IncomingKind::Other || !IsCabFunction(incoming.function))
            continue;
        // Bytes broken off before a message that comes after the header mean the cab has a gap.
        if (messages > 0 && message.brokenBefore > 0) {
            outcome.messageIndex = messages;
            return fail(CabStop::CutOff);
        }
        // A cab begins with its header; anything of a cab before it is no answer.
        if (messages == 0 && incoming.function != sysex::kFunctionCabHeader)
            continue;
        outcome.bytes.insert(outcome.bytes.end(), message.bytes.begin(), message.bytes.end());
        ++messages;
        end = Clock::now() + m_options.silence;
        // The footer ends the cab, and kCabMessages caps the count, so a missing footer cannot
        // extend the collection forever.
        if (incoming.function == sysex::kFunctionCabFooter || messages >= sysex::kCabMessages)
            return true;
    }
}

t_cab_outcome CabSession::Send(std::span<const uint8_t> cab) {
    t_cab_outcome outcome = AskModel();
    if (!outcome.Done())
        return outcome;
    // The cab is checked before anything goes out. Nothing is collected, so nothing is cleared on
    // this path.
    outcome.check = sysex::CheckCab(cab);
    outcome.cabModel = outcome.check.model;
    if (outcome.check.fault != sysex::CabFault::None) {
        outcome.stop = CabStop::NotWhole;
        return outcome;
    }
    const uint8_t model = *outcome.unitModel;
    // A cab of another family is refused. One of the unit's own model goes as given, and one of
    // the family's other model goes after WithModel rewrites it.
    if (!SameCabFamily(outcome.cabModel, model)) {
        outcome.stop = CabStop::OtherFamily;
        return outcome;
    }
    if (outcome.cabModel == model)
        return SendMessages(cab);
    const std::vector<uint8_t> moved = WithModel(cab, model);
    return SendMessages(moved);
}

t_cab_outcome CabSession::SendMessages(std::span<const uint8_t> cab) {
    t_cab_outcome outcome = Stopped(CabStop::None);
    // This is read from the first message, which after WithModel carries the unit's model byte.
    outcome.cabModel = cab[sysex::kModelByteOffset];
    MessageSender sender(m_input, m_options.timeout, std::nullopt, kNoOtherFunctions);
    const sysex::t_message_split split = sysex::SplitMessages(cab);
    for (size_t index = 0; index < split.messages.size(); ++index) {
        // The index is set before each step, so a cancel or an unconfirmed message names the
        // message it stopped at.
        outcome.messageIndex = index;
        if (m_hooks.progress)
            m_hooks.progress({index, split.messages.size(), 0, {}});
        // A cancel is looked at only between messages, never while one is being sent and
        // confirmed.
        if (m_hooks.cancelRequested && m_hooks.cancelRequested()) {
            outcome.stop = CabStop::Cancelled;
            return outcome;
        }
        outcome.lastMessage = sender.Send(split.messages[index]);
        // Any end other than Confirmed stops the send as Message, and lastMessage tells how that
        // message ended.
        if (outcome.lastMessage.end == MessageEnd::Confirmed)
            continue;
        outcome.stop = CabStop::Message;
        return outcome;
    }
    if (m_hooks.progress)
        m_hooks.progress({split.messages.size(), split.messages.size(), 0, {}});
    return outcome;
}

} // namespace device
