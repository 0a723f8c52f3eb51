/*
 * Tests SendSession against a fake unit. Each run sends a dump file through a fake port. The fake
 * records every message it receives and answers according to its behaviour settings. The test then
 * compares the session's outcome, its progress reports and the recorded messages with a table row.
 * The first recorded message must be the model query, and the rest, joined, are the dump bytes as
 * sent, which is how renumbering is checked. Counts follow from a preset being 34 messages
 * (header, 32 data blocks, footer): one preset gives 1 + 34 = 35 received messages, and three give
 * 1 + 3 × 34 = 103.
 */
#include "device/SendSession.h"
#include "device/DeviceMessages.h"
#include "support/FakeUnit.h"
#include "support/SessionEnds.h"
#include "support/SessionRun.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using device::AskEnd;
using device::MessageEnd;
using device::SendResult;
using device::SendStop;
using SendEnd = fake::t_session_end<SendStop>;
using fixtures::Bytes;
using namespace std::chrono_literals;

// Slot number carried by a preset exported for the edit buffer; with a target bank such a preset
// lands in that bank's first slot, 128 for bank 1 in single_to_its_place.
constexpr int kEditBuffer = device::kEditBufferNumber;
// The model query as bytes, compared with the first message the fake records whenever it recorded
// any.
const Bytes kQuery(device::kModelQuery.begin(), device::kModelQuery.end());

// One row of the main table: the fake's behaviour, the file and options, and everything expected
// of the outcome and of what the fake received.
struct SendCase {
    const char* name;
    fake::FakeUnitBehaviour unit;
    Bytes file;
    device::t_send_options options;
    std::optional<size_t> cancelAfterMessages; // the cancel check says yes from then on
    SendResult kind;
    size_t presetsSent;
    // Slot of the message the session stopped at, counted as bank × 128 + place, so 1 is the
    // second preset of bank 0; when unset, neither this nor messageIndex is checked.
    std::optional<int> slot;
    // Index within the stopped preset: 0 is the header, 1 to 32 the data blocks, 33 the footer, as
    // error_at_footer shows.
    size_t messageIndex;
    // Error code the unit put in its last reply; 0 in every row that does not end in a unit error.
    uint8_t errorCode;
    size_t messagesReceived; // by the fake, the model query included
    SendEnd stop;
};

// Default fake that answers the model query with model 3; passing nullopt leaves the query
// unanswered, which the no_answer rows rely on.
fake::FakeUnitBehaviour Unit(std::optional<uint8_t> model = 3) {
    fake::FakeUnitBehaviour unit;
    unit.model = model;
    return unit;
}

// A unit that neither answers the model query nor replies to dump messages.
fake::FakeUnitBehaviour Silent() {
    fake::FakeUnitBehaviour unit = Unit(std::nullopt);
    unit.replies = false;
    return unit;
}

// Starts from the default model-3 unit and lets a row's lambda change single settings, so each row
// shows only what differs.
template <typename Change> fake::FakeUnitBehaviour UnitThat(Change change) {
    fake::FakeUnitBehaviour unit = Unit();
    change(unit);
    return unit;
}

// The 300ms timeout keeps the rows that wait for a missing answer quick; pace stays unset unless a
// row wants paced sending, and a set bank asks for renumbering into it.
device::t_send_options Options(std::optional<device::Milliseconds> pace = std::nullopt,
                               std::optional<int> bank = std::nullopt) {
    device::t_send_options options;
    options.timeout = 300ms;
    options.pace = pace;
    options.targetBank = bank;
    return options;
}

using SendRun = fake::SessionRun<device::t_send_outcome>;

// Runs one send on the fake and returns its outcome, progress reports and received messages;
// cancelAfterMessages turns the cancel check true once the fake holds that many dump messages
// beyond the query.
SendRun RunSend(const fake::FakeUnitBehaviour& behaviour, const Bytes& file,
                const device::t_send_options& options,
                std::optional<size_t> cancelAfterMessages = std::nullopt) {
    // Whatever was written has reached the fake once its reply came; a paced send's last bytes
    // get their moment.
    return fake::RunSession<device::t_send_outcome>(
        behaviour, cancelAfterMessages,
        [&](device::MidiTransport& port, const device::t_session_hooks& hooks) {
            // The session works only through the fake's port and hooks, so everything it writes
            // ends up in run.received.
            device::SendSession session(port, options, hooks);
            return session.Send(file);
        },
        20ms);
}

// Error and hang-up settings count dump messages from 0 across the whole file. With three
// 34-message presets, errorAtMessage 34 is the header of the second preset: one preset sent, slot
// 1, index 0, and 1 + 35 = 36 received. errorAtMessage 5 is the fifth data block of the first
// preset, giving 1 + 6 = 7. Paced rows differ: a silent unit still gets all 103 messages as
// SentUnconfirmed, and a hang-up is reported as GoneAfter rather than GoneWhileAwaiting.
TEST(SendSession, StopsAtTheFirstThingThatIsNotRight) {
    const Bytes single = fake::NumberedPreset("Solo", kEditBuffer);
    const Bytes three = fake::NumberedBank(0, 3);
    // clang-format off
    const SendCase cases[] = {
        {"single_confirmed",        Unit(),       single, Options(),            {}, SendResult::Sent,            1, {},  0, 0,    35, SendStop::None},
        {"three_confirmed",         Unit(),       three,  Options(),            {}, SendResult::Sent,            3, {},  0, 0,   103, SendStop::None},
        {"noise_everywhere",        UnitThat([](auto& u) { u.noise = true; }),
                                                  three,  Options(),            {}, SendResult::Sent,            3, {},  0, 0,   103, SendStop::None},
        {"slow_replies",            UnitThat([](auto& u) { u.replyDelay = 3ms; }),
                                                  single, Options(),            {}, SendResult::Sent,            1, {},  0, 0,    35, SendStop::None},
        {"model_mismatch",          Unit(6),      single, Options(),            {}, SendResult::ModelMismatch,   0, {},  0, 0,     1, SendStop::OtherModel},
        {"model_mismatch_paced",    Unit(7),      single, Options(0ms),         {}, SendResult::ModelMismatch,   0, {},  0, 0,     1, SendStop::OtherModel},
        {"no_answer",               Silent(),     single, Options(),            {}, SendResult::NoAnswer,        0, {},  0, 0,     1, AskEnd::Unanswered},
        {"no_answer_heartbeat",     UnitThat([](auto& u) { u.model.reset(); u.noise = true; }),
                                                  single, Options(),            {}, SendResult::NoAnswer,        0, {},  0, 0,     1, AskEnd::Unanswered},
        {"no_answer_paced",         Silent(),     three,  Options(1ms),         {}, SendResult::SentUnconfirmed, 3, {},  0, 0,   103, SendStop::None},
        {"error_at_data_block_5",   UnitThat([](auto& u) { u.errorAtMessage = 5; }),
                                                  three,  Options(),            {}, SendResult::UnitError,       0, 0,   5, 0x05,  7, MessageEnd::UnitError},
        {"error_at_header_of_A001", UnitThat([](auto& u) { u.errorAtMessage = 34; u.errorCode = 0x01; }),
                                                  three,  Options(),            {}, SendResult::UnitError,       1, 1,   0, 0x01, 36, MessageEnd::UnitError},
        {"error_at_footer",         UnitThat([](auto& u) { u.errorAtMessage = 33; u.errorCode = 0x0C; }),
                                                  single, Options(),            {}, SendResult::UnitError,       0, kEditBuffer, 33, 0x0C, 35, MessageEnd::UnitError},
        {"error_paced",             UnitThat([](auto& u) { u.errorAtMessage = 2; }),
                                                  three,  Options(20ms),         {}, SendResult::UnitError,       0, 0,   2, 0x05,  4, MessageEnd::UnitError},
        {"no_reply",                UnitThat([](auto& u) { u.replies = false; }),
                                                  three,  Options(),            {}, SendResult::Timeout,         0, 0,   0, 0,     2, MessageEnd::Unreplied},
        {"hang_up_at_10",           UnitThat([](auto& u) { u.hangUpAtMessage = 10; }),
                                                  three,  Options(),            {}, SendResult::PortGone,        0, 0,  10, 0,    12, MessageEnd::GoneWhileAwaiting},
        {"hang_up_paced",           UnitThat([](auto& u) { u.hangUpAtMessage = 40; }),
                                                  three,  Options(2ms),         {}, SendResult::PortGone,        1, {},  0, 0,    42, MessageEnd::GoneAfter},
        {"cancel_between_presets",  Unit(),       three,  Options(),            34, SendResult::Cancelled,       1, 1,   0, 0,    35, SendStop::Cancelled},
        {"cancel_inside_preset",    Unit(),       three,  Options(),            40, SendResult::Cancelled,       1, 1,   6, 0,    41, SendStop::CancelledInside},
        {"cancel_at_once",          Unit(),       three,  Options(),             0, SendResult::Cancelled,       0, 0,   0, 0,     1, SendStop::Cancelled},
        {"not_a_dump",              Unit(),       {0x01, 0x02}, Options(),      {}, SendResult::NotADump,        0, {},  0, 0,     0, SendStop::NotADump},
        {"preset_cut_short",        Unit(),       Bytes(single.begin(), single.end() - 11), Options(),
                                                                                {}, SendResult::NotADump,        0, {},  0, 0,     0, SendStop::NotADump},
        {"bank_out_of_range",       Unit(),       three,  Options({}, 3),       {}, SendResult::BankOutOfRange,  0, {},  0, 0,     0, SendStop::BankMissing},
    };
    // clang-format on
    for (const SendCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Cancel rows follow the same count. With 40, the fake holds the query plus 40 messages,
        // so the stop falls inside the second preset at index 40 − 34 = 6 and reports
        // CancelledInside. With 34 it falls on the boundary, giving Cancelled with one preset
        // sent.
        const SendRun run = RunSend(row.unit, row.file, row.options, row.cancelAfterMessages);
        const device::t_send_outcome& outcome = run.outcome;
        EXPECT_EQ(outcome.kind, row.kind);
        EXPECT_EQ(outcome.presetsSent, row.presetsSent);
        // Rows without a slot skip both position checks, including hang_up_paced, where only the
        // preset count and received total pin down the stop.
        if (row.slot) {
            EXPECT_EQ(outcome.slot, row.slot);
            EXPECT_EQ(outcome.messageIndex, row.messageIndex);
        }
        EXPECT_EQ(outcome.lastMessage.errorCode, row.errorCode);
        // Zero means the file was refused before even the model query went out, as for not_a_dump,
        // preset_cut_short and bank_out_of_range.
        EXPECT_EQ(run.received.size(), row.messagesReceived);
        if (row.messagesReceived > 0) {
            EXPECT_EQ(run.received.front(), kQuery);
        }
        // SendEnd::Of reduces the outcome to the one stop reason the row names, whether it came
        // from the send itself, the model query or a dump message.
        EXPECT_EQ(SendEnd::Of(outcome), row.stop);
    }
}

// Bank 1 numbering puts the three presets in slots 128, 129 and 130. Progress is reported before
// each preset and once at the end, hence 4 entries, the last with presetsDone 3.
TEST(SendSession, ReportsProgressPresetByPreset) {
    const SendRun run = RunSend(Unit(), fake::NumberedBank(1, 3), Options());
    ASSERT_EQ(run.outcome.kind, SendResult::Sent);
    ASSERT_EQ(run.progress.size(), 4u);
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(run.progress[index].presetsDone, index);
        EXPECT_EQ(run.progress[index].presetTotal, 3u);
        EXPECT_EQ(run.progress[index].slot, 128 + static_cast<int>(index));
        EXPECT_EQ(run.progress[index].presetName, "Preset " + std::to_string(index));
    }
    EXPECT_EQ(run.progress.back().presetsDone, 3u);
    EXPECT_EQ(run.outcome.unitModel, 3);
}

// Joins every received message except the first, the model query, giving the dump bytes the fake
// saw; a record holding only the query gives an empty dump.
Bytes DumpOf(const std::vector<Bytes>& received) {
    Bytes dump;
    for (size_t index = 1; index < received.size(); ++index)
        dump.insert(dump.end(), received[index].begin(), received[index].end());
    return dump;
}

// A heartbeat every 1ms keeps the port busy for the whole run; the send must still finish and
// deliver the bank byte for byte.
TEST(SendSession, SkipsAHeartbeatThatComesAllTheTime) {
    fake::FakeUnitBehaviour unit = Unit();
    unit.heartbeatEvery = 1ms;
    unit.noise = true;
    const SendRun run = RunSend(unit, fake::NumberedBank(0, 3), Options());
    EXPECT_EQ(run.outcome.kind, SendResult::Sent);
    EXPECT_TRUE(DumpOf(run.received) == fake::NumberedBank(0, 3));
}

// Target bank b moves a preset at place p to slot b × 128 + p: Preset 5 with bank 2 becomes 261
// and Preset 9 becomes 265, while an edit-buffer preset takes the bank's first slot.
TEST(SendSession, RenumbersForTheTargetBankInWhatIsSentOnly) {
    struct BankCase {
        const char* name;
        Bytes file;
        std::optional<int> bank;
        Bytes expected;
    };
    // A full 128-preset bank 0, moved whole to bank 1 in the first row.
    const Bytes bankA = fake::NumberedBank(0, 128);
    const Bytes single = fake::NumberedPreset("Solo", kEditBuffer);
    // clang-format off
    const BankCase cases[] = {
        {"whole_bank_A_to_B",    bankA,                                       1,  fake::NumberedBank(1, 128)},
        {"bank_as_numbered",     fake::NumberedBank(2, 3),                    {}, fake::NumberedBank(2, 3)},
        {"partial_keeps_places", fixtures::Concat({fake::NumberedPreset("Preset 5", 5), fake::NumberedPreset("Preset 9", 9)}),
                                                                              2,  fixtures::Concat({fake::NumberedPreset("Preset 5", 261), fake::NumberedPreset("Preset 9", 265)})},
        {"single_to_its_place",  single,                                      1,  fake::NumberedPreset("Solo", 128)},
        {"one_of_a_bank_kept",   fake::NumberedPreset("Preset 5", 5),         2,  fake::NumberedPreset("Preset 5", 261)},
    };
    // clang-format on
    for (const BankCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Copy taken before the run so the last check shows renumbering changed only what was
        // sent, never the caller's file.
        const Bytes before = row.file;
        const SendRun run = RunSend(Unit(), row.file, Options({}, row.bank));
        ASSERT_EQ(run.outcome.kind, SendResult::Sent);
        EXPECT_TRUE(DumpOf(run.received) == row.expected);
        EXPECT_EQ(row.file, before);
    }
}

// Skipped unless fixtures::RealDataDir finds the directory of real dumps.
TEST(SendSession, SendsRealDumpsByteForByte) {
    const auto realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real dumps absent";
    const Bytes bank = fixtures::ReadFile(*realData / "banks" / "V7_Bank_B.syx");
    const SendRun asNumbered = RunSend(Unit(), bank, Options());
    ASSERT_EQ(asNumbered.outcome.kind, SendResult::Sent);
    EXPECT_EQ(asNumbered.outcome.presetsSent, 128u);
    EXPECT_TRUE(DumpOf(asNumbered.received) == bank);

    // To bank C: header bytes 6 and 10 change in every preset, nothing else.
    const SendRun toC = RunSend(Unit(), bank, Options({}, 2));
    ASSERT_EQ(toC.outcome.kind, SendResult::Sent);
    Bytes expected = bank;
    // Each preset in this real bank is 6487 bytes long. Byte 6 holds the bank and byte 10 the
    // check byte over the first 10 bytes, so both change in every preset when the bank does.
    for (size_t start = 0; start < expected.size(); start += 6487) {
        expected[start + 6] = 2;
        expected[start + 10] =
            sysex::CheckByte(std::span<const uint8_t>(expected).subspan(start, 10));
    }
    EXPECT_TRUE(DumpOf(toC.received) == expected);

    // A single exported preset, numbered for the edit buffer, goes to the first slot of C.
    const Bytes preset = fixtures::ReadFile(*realData / "presets" / "one_amp.syx");
    const SendRun single = RunSend(Unit(), preset, Options({}, 2));
    ASSERT_EQ(single.outcome.kind, SendResult::Sent);
    Bytes toC000 = preset;
    // Byte 7 is the place within the bank; 0 replaces the edit-buffer number so the preset lands
    // in C's first slot.
    toC000[6] = 2;
    toC000[7] = 0;
    toC000[10] = sysex::CheckByte(std::span<const uint8_t>(toC000).first(10));
    EXPECT_TRUE(DumpOf(single.received) == toC000);
}

// The messages of a preset the fake would reply to, each answered "done": what a unit that
// answered everything up front would have sent.
Bytes RepliesToEveryMessage(uint8_t model = 3) {
    // Builds 34 "done" replies in dump order, one header, 32 data blocks and one footer, all for
    // the given model.
    Bytes replies;
    const auto add = [&](uint8_t function) {
        const Bytes reply = fake::ReplyMessage(model, function, 0x00);
        replies.insert(replies.end(), reply.begin(), reply.end());
    };
    add(sysex::kFunctionHeader);
    for (int block = 0; block < 32; ++block)
        add(sysex::kFunctionDataBlock);
    add(sysex::kFunctionFooter);
    return replies;
}

// A 60s timeout, twice what CheckEnds lets a run take, so a passing row must have ended on
// something other than this timeout.
device::t_send_options LongOptions(std::optional<int> bank = std::nullopt) {
    device::t_send_options options = Options({}, bank);
    options.timeout = 60s;
    return options;
}

// Rows that end in a refusal, a timeout or a stop; the fake's messages include the model query.
struct EndCase {
    const char* name;
    fake::FakeUnitBehaviour unit;
    Bytes file;
    device::t_send_options options;
    // Same meaning as cancelAfterMessages: 0 cancels before any dump message, while the model
    // answer is still awaited.
    std::optional<size_t> cancelFromCheck;
    SendResult kind;
    size_t messagesReceived;
    SendEnd stop;
};

// Runs one EndCase row and checks the result kind, the received count and the stop reason, plus
// how long the run took.
void CheckEnds(const EndCase& row) {
    SCOPED_TRACE(row.name);
    const auto start = std::chrono::steady_clock::now();
    const SendRun run = RunSend(row.unit, row.file, row.options, row.cancelFromCheck);
    // Far below the long timeouts of the rows that wait: the wait ended on its own account.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(run.outcome.kind, row.kind);
    EXPECT_EQ(run.received.size(), row.messagesReceived);
    EXPECT_EQ(SendEnd::Of(run.outcome), row.stop);
}

// Every row is refused with 0 messages received, not even the model query. For example, two banks
// renumbered into bank 2 put 256 presets onto 128 slots, and two copies of the edit-buffer preset
// both claim one slot; either gives SlotTwice.
TEST(SendSession, RefusesAFileThatCannotBeSentBeforeTheUnitHearsAnything) {
    const Bytes single = fake::NumberedPreset("Solo", kEditBuffer);
    const Bytes twoBanks =
        fixtures::Concat({fake::NumberedBank(0, 128), fake::NumberedBank(1, 128)});
    // kLargestDumpSize bytes of alternating F0 F7 make kLargestDumpSize / 2 empty messages: an
    // allowed size, but no preset in it.
    Bytes tinyMessages(device::kLargestDumpSize, 0xF7);
    for (size_t index = 0; index < tinyMessages.size(); index += 2)
        tinyMessages[index] = 0xF0;
    const Bytes tooLarge(device::kLargestDumpSize + 1, 0xF0);
    // clang-format off
    const EndCase cases[] = {
        {"two_for_one_slot",      Unit(), twoBanks,                     Options({}, 2), {}, SendResult::NotADump,       0, SendStop::SlotTwice},
        {"two_for_edit_buffer",   Unit(), fixtures::Concat({single, single}),
                                                                        Options(),      {}, SendResult::NotADump,       0, SendStop::SlotTwice},
        {"two_for_one_numbered",  Unit(), fixtures::Concat({fake::NumberedPreset("A", 5), fake::NumberedPreset("B", 5)}),
                                                                        Options(),      {}, SendResult::NotADump,       0, SendStop::SlotTwice},
        {"numbered_for_bank_D",   Unit(), fake::NumberedBank(3, 2),     Options(),      {}, SendResult::NotADump,       0, SendStop::NumberedOutside},
        {"single_to_bank_D",      Unit(), single,                       Options({}, 3), {}, SendResult::BankOutOfRange, 0, SendStop::BankMissing},
        {"larger_than_any_dump",  Unit(), tooLarge,                     Options(),      {}, SendResult::NotADump,       0, SendStop::NotADump},
        {"countless_tiny_ones",   Unit(), tinyMessages,                 Options(),      {}, SendResult::NotADump,       0, SendStop::NotADump},
    };
    // clang-format on
    for (const EndCase& row : cases)
        CheckEnds(row);
}

// NumberedBank(3, 2) on its own is refused as NumberedOutside; with bank 0 as target its bank byte
// is replaced, so it goes out as slots 0 and 1.
TEST(SendSession, RenumberedIntoABankAPresetsOwnBankDoesNotMatter) {
    const SendRun run = RunSend(Unit(), fake::NumberedBank(3, 2), Options({}, 0));
    ASSERT_EQ(run.outcome.kind, SendResult::Sent);
    EXPECT_TRUE(DumpOf(run.received) == fake::NumberedBank(0, 2));
}

// A reply counts only when it arrives after the message it answers and carries a correct check
// byte. With everything waiting before the query, the query itself goes unanswered after 1
// message. With all replies arriving right after the model answer, the first dump message times
// out with 2 received.
TEST(SendSession, AReplyConfirmsOnlyTheMessageItAnswers) {
    const Bytes single = fake::NumberedPreset("Solo", kEditBuffer);
    const Bytes modelAnswer = fake::ReplyMessage(3, 0x00, 0x00);
    // clang-format off
    const EndCase cases[] = {
        {"everything_up_front",   UnitThat([&](auto& u) { u.model.reset(); u.replies = false; u.upFront = fixtures::Concat({modelAnswer, RepliesToEveryMessage()}); }),
                                                  single, Options(), {}, SendResult::NoAnswer, 1, AskEnd::Unanswered},
        {"replies_before_each",   UnitThat([](auto& u) { u.replies = false; u.afterModelAnswer = RepliesToEveryMessage(); }),
                                                  single, Options(), {}, SendResult::Timeout,  2, MessageEnd::Unreplied},
        {"wrong_check_replies",   UnitThat([](auto& u) { u.wrongCheckOnDumpReplies = true; }),
                                                  single, Options(), {}, SendResult::Timeout,  2, MessageEnd::Unreplied},
        {"wrong_check_answer",    UnitThat([](auto& u) { u.wrongCheckOnModelAnswer = true; }),
                                                  single, Options(), {}, SendResult::NoAnswer, 1, AskEnd::Unanswered},
    };
    // clang-format on
    for (const EndCase& row : cases)
        CheckEnds(row);
}

// Stale or unrelated replies from models 6 and 7, waiting before the query or arriving ahead of
// its answer, must not be taken as the model; the send proceeds to model 3.
TEST(SendSession, TheModelIsTheAnswerToTheModelQuery) {
    const Bytes single = fake::NumberedPreset("Solo", kEditBuffer);
    struct ModelCase {
        const char* name;
        fake::FakeUnitBehaviour unit;
    };
    // clang-format off
    const ModelCase cases[] = {
        {"stale_reply_waiting",        UnitThat([](auto& u) { u.upFront = fake::ReplyMessage(6, sysex::kFunctionFooter, 0x00); })},
        {"stale_model_answer_waiting", UnitThat([](auto& u) { u.upFront = fake::ReplyMessage(6, 0x00, 0x00); })},
        {"reply_to_another_first",     UnitThat([](auto& u) { u.beforeModelAnswer = fake::ReplyMessage(7, sysex::kFunctionHeader, 0x00); })},
    };
    // clang-format on
    for (const ModelCase& row : cases) {
        SCOPED_TRACE(row.name);
        const SendRun run = RunSend(row.unit, single, Options());
        EXPECT_EQ(run.outcome.kind, SendResult::Sent);
        EXPECT_EQ(run.outcome.unitModel, 3);
        EXPECT_TRUE(DumpOf(run.received) == single);
    }
}

// A port that never falls quiet ends the wait as Flooded, well inside the 60s timeout. This
// happens whether the unit was awaiting the model answer (1 received) or the first reply (2
// received).
TEST(SendSession, APortThatNeverFallsQuietTimesOut) {
    const Bytes single = fake::NumberedPreset("Solo", kEditBuffer);
    // clang-format off
    const EndCase cases[] = {
        {"flood_no_answer", UnitThat([](auto& u) { u.floods = true; u.model.reset(); }),
                                       single, LongOptions(), {}, SendResult::Timeout, 1, AskEnd::Flooded},
        {"flood_no_reply",  UnitThat([](auto& u) { u.floods = true; u.replies = false; }),
                                       single, LongOptions(), {}, SendResult::Timeout, 2, MessageEnd::Flooded},
    };
    // clang-format on
    for (const EndCase& row : cases)
        CheckEnds(row);
}

// Flooding alone does not stop a send: replies that still come through confirm each message and
// the preset arrives intact.
TEST(SendSession, AFloodingUnitThatRepliesIsConfirmed) {
    const Bytes single = fake::NumberedPreset("Solo", kEditBuffer);
    const SendRun run = RunSend(UnitThat([](auto& u) { u.floods = true; }), single, LongOptions());
    EXPECT_EQ(run.outcome.kind, SendResult::Sent);
    EXPECT_TRUE(DumpOf(run.received) == single);
}

// With 60s timeouts and a 60s pace, ending within CheckEnds' 30s shows the cancel check cuts each
// wait short. Cancelling at 0 hits the model query; at 1 it hits the reply to the first dump
// message, or its pace.
TEST(SendSession, AStopAskedForEndsAWaitAtOnce) {
    const Bytes single = fake::NumberedPreset("Solo", kEditBuffer);
    // clang-format off
    const EndCase cases[] = {
        {"during_model_query", Silent(),                                          single, LongOptions(), 0, SendResult::Cancelled, 1, AskEnd::Cancelled},
        {"during_reply",       UnitThat([](auto& u) { u.replies = false; }),      single, LongOptions(), 1, SendResult::Cancelled, 2, MessageEnd::CancelledAwaiting},
        {"during_pace",        UnitThat([](auto& u) { u.replies = false; }),                                          single, [] { auto o = LongOptions(); o.pace = 60s; return o; }(),
                                                                                                         1, SendResult::Cancelled, 2, MessageEnd::CancelledPacing},
    };
    // clang-format on
    for (const EndCase& row : cases)
        CheckEnds(row);
}

} // namespace
