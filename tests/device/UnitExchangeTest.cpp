// The one ask-and-await step: each way a question to the unit can end, and the ends of a
// confirmed message made from it, on a port whose every answer the test writes down.
#include "device/UnitExchange.h"
#include "device/DeviceMessages.h"
#include "device/MessageSender.h"
#include "support/FakeUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

namespace {

using device::AskEnd;
using device::IoStatus;
using device::MessageEnd;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// F0 00 01 74 03 10 F7: the unit's tempo heartbeat.
const Bytes kHeartbeat{0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7};

// One scripted read: a status, and bytes that are handed out only when the status is Done.
struct t_read_step {
    IoStatus status = IoStatus::Done;
    Bytes bytes;
};

// A port that takes the question as told and then gives, read by read, what the test wrote down;
// after that nothing comes. What it gives before the question is written is `stale`.
class ScriptedPort : public device::Transport {
public:
    // Every WriteAll returns this status. Only a Done write is recorded in `written`, so after a
    // failed write the port still counts as unwritten and keeps answering from `stale`.
    IoStatus writeStatus = IoStatus::Done;
    // Given by the first read before any write. std::exchange swaps a Timeout in its place, so it
    // is given once; any later read before the write gets nothing.
    t_read_step stale{IoStatus::Timeout, {}};
    // Used front first, one step per read after the write; once it is empty, every read times out.
    std::deque<t_read_step> afterWrite;
    bool floods = false; // heartbeats without a pause once the question went
    // The bytes of each write the port took, in order; the tests expect at most one entry.
    std::vector<Bytes> written;

    // The timeout, the stop callback and the look interval are ignored: the result depends only on
    // writeStatus.
    IoStatus WriteAll(std::span<const uint8_t> bytes, device::Milliseconds /*timeout*/,
                      const std::function<bool()>& /*stopRequested*/,
                      device::Milliseconds /*look*/) override {
        if (writeStatus == IoStatus::Done)
            written.emplace_back(bytes.begin(), bytes.end());
        return writeStatus;
    }
    // Choices are tried in order: nothing written yet gives `stale`, flooding gives heartbeats,
    // otherwise the next scripted step is given.
    device::t_read_result ReadSome(std::span<uint8_t> buffer,
                                   device::Milliseconds timeout) override {
        if (written.empty())
            return Give(std::exchange(stale, {IoStatus::Timeout, {}}), buffer, timeout);
        if (floods) {
            // Packs as many whole heartbeats as fit. A 64-byte buffer takes 9 of them (63 bytes),
            // and the count returned is 64 − 64 % 7 = 63, so a partial heartbeat is never
            // reported. A buffer shorter than 7 bytes gets Done with a count of 0.
            for (size_t at = 0; at + kHeartbeat.size() <= buffer.size(); at += kHeartbeat.size())
                std::copy(kHeartbeat.begin(), kHeartbeat.end(),
                          buffer.begin() + static_cast<long>(at));
            return {IoStatus::Done, buffer.size() - buffer.size() % kHeartbeat.size()};
        }
        // The script has run out: the read behaves like a silent port.
        if (afterWrite.empty())
            return Give({IoStatus::Timeout, {}}, buffer, timeout);
        // The step is copied before pop_front, because a reference to the front would dangle after
        // the pop.
        const t_read_step step = afterWrite.front();
        afterWrite.pop_front();
        return Give(step, buffer, timeout);
    }
    // Draining has nothing to drop and always reports success.
    bool Drain() override { return true; }

private:
    // Turns a step into a read result. The bytes are copied to the start of the buffer without a
    // length check, so a scripted step must be no longer than the buffer the reader passes.
    static device::t_read_result Give(const t_read_step& step, std::span<uint8_t> buffer,
                                      device::Milliseconds timeout) {
        if (step.status == IoStatus::Timeout) {
            // Nothing comes: the wait is short, so that a test's timeout is what ends it.
            std::this_thread::sleep_for(std::min(timeout, device::Milliseconds(5)));
            return {IoStatus::Timeout, 0};
        }
        // PortGone, InputLost and Cancelled pass through with no bytes, so the reader sees the
        // failure itself.
        if (step.status != IoStatus::Done)
            return {step.status, 0};
        std::copy(step.bytes.begin(), step.bytes.end(), buffer.begin());
        return {IoStatus::Done, step.bytes.size()};
    }
};

// One row: how the port behaves (write status, stale read, scripted reads, flooding), whether a
// stop is requested, and what QueryModel and AskAndAwait should both report.
struct t_ask_case {
    const char* name;
    IoStatus writeStatus;
    t_read_step stale;
    std::vector<t_read_step> afterWrite;
    bool floods;
    // When true, the stop callback always returns true, so the stop is seen as soon as it is
    // checked.
    bool cancel;
    AskEnd end;
    // Whether the port took exactly one write.
    bool written;
    // Compared only when set; rows that do not end in an answer leave it empty.
    std::optional<uint8_t> model;
    bool heartbeatSeen;
    // The function of a valid reply that answered something else. Only AskAndAwait reports it, and
    // it is compared as is, so an empty value must come back empty.
    std::optional<uint8_t> otherFunction;
};

// Flips the lowest bit of the byte just before the closing 0xF7. The message is taken by value, so
// the caller's copy stays intact. It needs at least two bytes.
Bytes WithWrongCheck(Bytes message) {
    message[message.size() - 2] ^= 0x01;
    return message;
}

// A read that waits and brings nothing.
const t_read_step kNothing{IoStatus::Timeout, {}};

// A read that delivers exactly these bytes.
t_read_step Gives(const Bytes& bytes) {
    return {IoStatus::Done, bytes};
}

// A read that ends with this status and carries no bytes.
t_read_step Ends(IoStatus status) {
    return {status, {}};
}

// Each row runs twice on fresh ports: once through QueryModel and once through AskAndAwait with
// the same question. Both calls must reach the same end.
TEST(UnitExchange, AQuestionEndsInOneOfItsEnds) {
    const Bytes answer = fake::ReplyMessage(0x03, 0x00, 0x00);
    // Differs from `answer` only in its first argument. Given before the write, it must not count:
    // stale_answer_dropped still ends with model 0x03, and only_stale_answer ends Unanswered.
    const Bytes staleAnswer = fake::ReplyMessage(0x06, 0x00, 0x00);
    // Its second argument 0x79 is what another_reply expects back as otherFunction: a well-formed
    // reply to another function is reported, not accepted.
    const Bytes footerReply = fake::ReplyMessage(0x03, 0x79, 0x00);
    constexpr auto Done = IoStatus::Done;
    // clang-format off
    const t_ask_case cases[] = {
        {"answered",                Done,                kNothing,                   {Gives(answer)},               false, false, AskEnd::Answered,   true,  0x03, false, {}},
        {"stale_answer_dropped",    Done,                Gives(staleAnswer),         {Gives(answer)},               false, false, AskEnd::Answered,   true,  0x03, false, {}},
        {"answer_after_heartbeat",  Done,                kNothing,                   {Gives(kHeartbeat), Gives(answer)}, false, false, AskEnd::Answered, true, 0x03, true, {}},
        {"unanswered",              Done,                kNothing,                   {},                            false, false, AskEnd::Unanswered, true,  {},   false, {}},
        {"only_a_heartbeat",        Done,                kNothing,                   {Gives(kHeartbeat)},           false, false, AskEnd::Unanswered, true,  {},   true,  {}},
        {"another_reply",           Done,                kNothing,                   {Gives(footerReply)},          false, false, AskEnd::Unanswered, true,  {},   false, 0x79},
        {"answer_wrong_check",      Done,                kNothing,                   {Gives(WithWrongCheck(answer))}, false, false, AskEnd::Unanswered, true, {}, false, {}},
        {"only_stale_answer",       Done,                Gives(staleAnswer),         {},                            false, false, AskEnd::Unanswered, true,  {},   false, {}},
        {"not_taken",               IoStatus::Timeout,   kNothing,                   {Gives(answer)},               false, false, AskEnd::NotTaken,   false, {},   false, {}},
        {"cancelled_writing",       IoStatus::Cancelled, kNothing,                   {Gives(answer)},               false, false, AskEnd::Cancelled,  false, {},   false, {}},
        {"gone_writing",            IoStatus::PortGone,  kNothing,                   {Gives(answer)},               false, false, AskEnd::PortGone,   false, {},   false, {}},
        {"lost_writing",            IoStatus::InputLost, kNothing,                   {Gives(answer)},               false, false, AskEnd::InputLost,  false, {},   false, {}},
        {"gone_before",             Done,                Ends(IoStatus::PortGone),   {Gives(answer)},               false, false, AskEnd::PortGone,   false, {},   false, {}},
        {"lost_before",             Done,                Ends(IoStatus::InputLost),  {Gives(answer)},               false, false, AskEnd::InputLost,  false, {},   false, {}},
        {"gone_awaiting",           Done,                kNothing,                   {Ends(IoStatus::PortGone)},    false, false, AskEnd::PortGone,   true,  {},   false, {}},
        {"lost_awaiting",           Done,                kNothing,                   {Ends(IoStatus::InputLost)},   false, false, AskEnd::InputLost,  true,  {},   false, {}},
        {"flooded",                 Done,                kNothing,                   {},                            true,  false, AskEnd::Flooded,    true,  {},   true,  {}},
        {"cancelled_awaiting",      Done,                kNothing,                   {},                            false, true,  AskEnd::Cancelled,  true,  {},   false, {}},
    };
    // clang-format on
    for (const t_ask_case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedPort port;
        port.writeStatus = row.writeStatus;
        port.stale = row.stale;
        port.afterWrite.assign(row.afterWrite.begin(), row.afterWrite.end());
        port.floods = row.floods;
        // Without a cancel an empty std::function is passed; a cancel row passes one that always
        // asks to stop.
        device::UnitInput input(port, row.cancel ? std::function<bool()>([] { return true; })
                                                 : std::function<bool()>());
        // A cancel is looked at while the answer is awaited: the long timeout never runs out.
        const auto timeout = row.cancel || row.floods ? 60s : 50ms;
        // Cancel and flood rows use a 60 s timeout, and the 30 s bound below then proves they end
        // by the stop or the flood, never by running out of time.
        const auto start = std::chrono::steady_clock::now();
        const device::t_model_answer got = device::QueryModel(input, timeout);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        EXPECT_EQ(got.end, row.end);
        EXPECT_EQ(got.heartbeatSeen, row.heartbeatSeen);
        // Only rows that end Answered name a model to compare.
        if (row.model) {
            EXPECT_EQ(got.model, *row.model);
        }
        // What the port took: the model query once, whole, or nothing.
        EXPECT_EQ(port.written.size(), row.written ? 1u : 0u);
        // The one write must be the whole model query, byte for byte.
        if (!port.written.empty()) {
            EXPECT_EQ(port.written.front(),
                      Bytes(device::kModelQuery.begin(), device::kModelQuery.end()));
        }
        // The same question through the step itself tells which reply came instead.
        ScriptedPort again;
        // A second port with the same setup, because the first one's stale and scripted steps are
        // already used up.
        again.writeStatus = row.writeStatus;
        again.stale = row.stale;
        again.afterWrite.assign(row.afterWrite.begin(), row.afterWrite.end());
        again.floods = row.floods;
        device::UnitInput againInput(again, row.cancel ? std::function<bool()>([] { return true; })
                                                       : std::function<bool()>());
        // The predicate accepts only a reply to function 0x00. Any other valid reply leaves the
        // question unanswered and is recorded in otherFunction.
        const device::t_asked asked = device::AskAndAwait(
            againInput, device::kModelQuery, timeout, [](const device::t_unit_message& message) {
                return device::IsReplyTo(message.incoming, 0x00);
            });
        EXPECT_EQ(asked.end, row.end);
        EXPECT_EQ(asked.written, row.written);
        EXPECT_EQ(asked.otherFunction, row.otherFunction);
    }
}

// A confirmed message's end tells whether the port took the message before it went or the wait
// was stopped: the sentence names the one or the other.
TEST(UnitExchange, AConfirmedMessageEndsInOneOfItsEnds) {
    const Bytes footer{0xF0, 0x00, 0x01, 0x74, 0x03, 0x79, 0x00, 0x00, 0x0F, 0xF7};
    const Bytes confirmed = fake::ReplyMessage(0x03, 0x79, 0x00);
    const Bytes refused = fake::ReplyMessage(0x03, 0x79, 0x05);
    const Bytes headerReply = fake::ReplyMessage(0x03, 0x77, 0x00);
    // No stale read here: every port starts with a silent read before the write.
    struct t_message_case {
        const char* name;
        IoStatus writeStatus;
        std::vector<t_read_step> afterWrite;
        bool floods;
        bool cancel;
        MessageEnd end;
        uint8_t errorCode;
        std::optional<uint8_t> otherFunction;
    };
    constexpr auto Done = IoStatus::Done;
    // clang-format off
    const t_message_case cases[] = {
        {"confirmed",          Done,                {Gives(confirmed)},              false, false, MessageEnd::Confirmed,         0x00, {}},
        {"refused",            Done,                {Gives(refused)},                false, false, MessageEnd::UnitError,         0x05, {}},
        {"replied_to_another", Done,                {Gives(headerReply)},            false, false, MessageEnd::Unreplied,         0x00, 0x77},
        {"unreplied",          Done,                {},                              false, false, MessageEnd::Unreplied,         0x00, {}},
        {"not_taken",          IoStatus::Timeout,   {},                              false, false, MessageEnd::NotTaken,          0x00, {}},
        {"gone_sending",       IoStatus::PortGone,  {},                              false, false, MessageEnd::GoneWhileSending,  0x00, {}},
        {"cancelled_writing",  IoStatus::Cancelled, {},                              false, false, MessageEnd::CancelledWriting,  0x00, {}},
        {"gone_awaiting",      Done,                {Ends(IoStatus::PortGone)},      false, false, MessageEnd::GoneWhileAwaiting, 0x00, {}},
        {"cancelled_awaiting", Done,                {},                              false, true,  MessageEnd::CancelledAwaiting, 0x00, {}},
        {"input_lost",         Done,                {Ends(IoStatus::InputLost)},     false, false, MessageEnd::InputLost,         0x00, {}},
        {"flooded",            Done,                {},                              true,  false, MessageEnd::Flooded,           0x00, {}},
    };
    // clang-format on
    for (const t_message_case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedPort port;
        port.writeStatus = row.writeStatus;
        port.afterWrite.assign(row.afterWrite.begin(), row.afterWrite.end());
        port.floods = row.floods;
        device::UnitInput input(port, row.cancel ? std::function<bool()>([] { return true; })
                                                 : std::function<bool()>());
        const auto timeout = row.cancel || row.floods ? 60s : 50ms;
        // Only the input and the timeout vary from row to row; the other two arguments stay fixed.
        device::MessageSender sender(input, timeout, std::nullopt, {});
        const device::t_message_sent sent = sender.Send(footer);
        EXPECT_EQ(sent.end, row.end);
        EXPECT_EQ(sent.errorCode, row.errorCode);
        EXPECT_EQ(sent.otherFunction, row.otherFunction);
        // One write is recorded whenever the port took it, whatever happened while the reply was
        // awaited.
        EXPECT_EQ(port.written.size(), row.writeStatus == Done ? 1u : 0u);
    }
}

} // namespace
