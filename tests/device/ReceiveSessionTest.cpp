/*
 * Runs device::ReceiveSession against a fake unit on a pseudo-terminal and checks what a bank or
 * system-data receive keeps, how and why it stops, and what it sent. RunReceive hands the fake's
 * behaviour and an optional cancel count to fake::RunSession, which runs the session and returns
 * the outcome, the messages the fake took and the progress reported. Helpers such as Answering,
 * Refusing, HangingUpAfter, WithStatusEvery and FlowingSlowly shape that behaviour. A bank is kept
 * only as 128 whole presets of the unit's model with the right numbers; in the tables, every other
 * outcome keeps no bytes.
 */
#include "device/ReceiveSession.h"
#include "device/DeviceMessages.h"
#include "support/FakeUnit.h"
#include "support/SessionEnds.h"
#include "support/SessionRun.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace {

using device::ReceiveResult;
using device::ReceiveStop;
using fixtures::Bytes;
using namespace std::chrono_literals;

// Uses the model-3 preset layout, so for example BlockStart(5, 3) = 5 * 6487 + 12 + 2 * 202 =
// 32851.
constexpr size_t kPresetSize = 6487;
constexpr size_t BlockStart(size_t preset, size_t block) {
    return preset * kPresetSize + 12 + (block - 1) * 202;
}

Bytes BankAWith(const std::function<void(Bytes&)>& change) {
    Bytes bank = fake::NumberedBank(0);
    change(bank);
    return bank;
}

// A nullopt model leaves the model query unanswered, as the no_model_answer row expects.
fake::FakeUnitBehaviour Answering(Bytes dump, bool noise = false,
                                  std::optional<uint8_t> model = 3) {
    fake::FakeUnitBehaviour unit;
    unit.model = model;
    unit.dumpAnswer = std::move(dump);
    unit.noise = noise;
    return unit;
}

// A message of the unit's format with a right check byte.
Bytes UnitMessageOf(uint8_t function, const Bytes& payload, uint8_t model = 3) {
    // The header holds the model and function, followed by the payload, a check byte over
    // everything before it, and F7, so the message is the payload's length plus 8.
    Bytes message{0xF0, 0x00, 0x01, 0x74, model, function};
    message.insert(message.end(), payload.begin(), payload.end());
    message.push_back(sysex::CheckByte(message));
    message.push_back(0xF7);
    return message;
}

fake::FakeUnitBehaviour WithStatusEvery(fake::FakeUnitBehaviour unit,
                                        std::chrono::milliseconds every) {
    unit.statusEvery = every;
    return unit;
}

// The fake hangs up once it has sent `bytes` of its answer.
fake::FakeUnitBehaviour HangingUpAfter(size_t bytes) {
    fake::FakeUnitBehaviour unit = Answering(fake::NumberedBank(0));
    unit.hangUpAfterAnswerBytes = bytes;
    return unit;
}

// The fake answers the dump request with error `code`; the session reports this as UnitError.
fake::FakeUnitBehaviour Refusing(uint8_t code) {
    fake::FakeUnitBehaviour unit = Answering(fake::NumberedBank(0));
    unit.requestError = code;
    return unit;
}

// A timeout and silence of 300 ms each keep the runs short; tests that need longer waits copy
// these options and change them.
device::t_receive_options Options() {
    device::t_receive_options options;
    options.timeout = 300ms;
    options.silence = 300ms;
    return options;
}

using ReceiveRun = fake::SessionRun<device::t_receive_outcome>;

// A bank number calls ReceiveBank, and none calls ReceiveSystemData. cancelAfterChecks is passed
// to RunSession to have a stop asked for: below, 0 stops the model query at once and 200 stops
// partway through a bank.
ReceiveRun RunReceive(const fake::FakeUnitBehaviour& behaviour, std::optional<int> bank,
                      std::optional<size_t> cancelAfterChecks = std::nullopt,
                      const device::t_receive_options& options = Options()) {
    return fake::RunSession<device::t_receive_outcome>(
        behaviour, cancelAfterChecks,
        [&](device::MidiTransport& port, const device::t_session_hooks& hooks) {
            device::ReceiveSession session(port, options, hooks);
            return bank ? session.ReceiveBank(*bank) : session.ReceiveSystemData();
        });
}

// In these rows, 127 presets are short at slot 127, and an extra preset numbered 0 is more than a
// bank. A flipped check byte in block 3 of preset 5, or the footer's at 128 * 6487 - 2, is not
// sound. Erasing the last byte of block 3 in preset 7 cuts that message. Bank 1 sent for bank 0 is
// misnumbered at slot 128, and hanging up 500 bytes into preset 10 leaves 10 received.
TEST(ReceiveSession, KeepsOnlyAWholeSoundBank) {
    struct ReceiveCase {
        const char* name;
        fake::FakeUnitBehaviour unit;
        int bank;
        ReceiveResult kind;
        size_t presetsReceived;
        std::optional<int> slot;
        size_t messageIndex;
        fake::t_session_end<ReceiveStop> stop;
    };
    const Bytes bankA = fake::NumberedBank(0);
    // clang-format off
    const ReceiveCase cases[] = {
        {"whole_bank_A",        Answering(bankA),                       0, ReceiveResult::Received,    128, {},   0, ReceiveStop::None},
        {"whole_bank_B_noisy",  Answering(fake::NumberedBank(1), true), 1, ReceiveResult::Received,    128, {},   0, ReceiveStop::None},
        {"one_preset_short",    Answering(fake::NumberedBank(0, 127)),  0, ReceiveResult::ShortDump,   127, 127,  0, ReceiveStop::Short},
        {"one_preset_more",     Answering(fixtures::Concat({bankA, fake::NumberedPreset("x", 0)})),
                                                                        0, ReceiveResult::BrokenDump,  128, 0,    0, ReceiveStop::MoreThanABank},
        {"wrong_check_byte",    Answering(BankAWith([](Bytes& b) { b[BlockStart(5, 3) + 200] ^= 0x01; })),
                                                                        0, ReceiveResult::BrokenDump,  128, 5,    3, ReceiveStop::NotSound},
        {"footer_check_wrong",  Answering(BankAWith([](Bytes& b) { b[kPresetSize * 128 - 2] ^= 0x01; })),
                                                                        0, ReceiveResult::BrokenDump,  128, 127, 33, ReceiveStop::NotSound},
        {"message_cut_off",     Answering(BankAWith([](Bytes& b) { b.erase(b.begin() + static_cast<long>(BlockStart(7, 3) + 201)); })),
                                                                        0, ReceiveResult::BrokenDump,  128, 7,    3, ReceiveStop::MessageCutOff},
        {"numbered_for_B",      Answering(fake::NumberedBank(1)),       0, ReceiveResult::BrokenDump,  128, 128,  0, ReceiveStop::Misnumbered},
        {"bank_out_of_range",   Answering(bankA),                       3, ReceiveResult::BankOutOfRange, 0, {},  0, ReceiveStop::BankMissing},
        {"nothing_comes",       Answering({}),                          0, ReceiveResult::NothingCame,   0, {},  0, ReceiveStop::NothingCame},
        {"only_chatter",        Answering({}, true),                    0, ReceiveResult::NothingCame,   0, {},  0, ReceiveStop::NothingCame},
        {"hang_up_in_preset_10",HangingUpAfter(kPresetSize * 10 + 500), 0, ReceiveResult::PortGone,     10, {},  0, ReceiveStop::GoneWhileCollecting},
        {"request_refused",     Refusing(0x01),                         0, ReceiveResult::UnitError,     0, {},  0, ReceiveStop::UnitError},
        {"no_model_answer",     Answering(bankA, false, std::nullopt),  0, ReceiveResult::NoAnswer,      0, {},  0, device::AskEnd::Unanswered},
    };
    // clang-format on
    for (const ReceiveCase& row : cases) {
        SCOPED_TRACE(row.name);
        const ReceiveRun run = RunReceive(row.unit, row.bank);
        const device::t_receive_outcome& outcome = run.outcome;
        EXPECT_EQ(outcome.kind, row.kind);
        EXPECT_EQ(outcome.presetsReceived, row.presetsReceived);
        // Slot and message are compared only for rows that name where the dump broke.
        if (row.slot) {
            EXPECT_EQ(outcome.slot, row.slot);
            EXPECT_EQ(outcome.messageIndex, row.messageIndex);
        }
        // Rows give either a ReceiveStop or an AskEnd, so the comparison goes through
        // t_session_end::Of.
        EXPECT_EQ(fake::t_session_end<ReceiveStop>::Of(outcome), row.stop);
        // Bytes are kept only for a whole bank, and then they equal the bank the fake sent.
        if (row.kind == ReceiveResult::Received) {
            EXPECT_TRUE(outcome.bytes == fake::NumberedBank(row.bank));
        } else {
            EXPECT_TRUE(outcome.bytes.empty());
        }
    }
}

// Heartbeats every 50 ms never leave 300 ms of silence. If they held the end off, the receive
// would not finish within five seconds.
TEST(ReceiveSession, HeartbeatsDoNotHoldTheEndOff) {
    fake::FakeUnitBehaviour unit = Answering(fake::NumberedBank(0), true);
    unit.heartbeatEvery = std::chrono::milliseconds(50); // far more often than the silence
    const auto start = std::chrono::steady_clock::now();
    const ReceiveRun run = RunReceive(unit, 0);
    EXPECT_EQ(run.outcome.kind, ReceiveResult::Received);
    EXPECT_TRUE(run.outcome.bytes == fake::NumberedBank(0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// A model-6 unit gets a request for bank 2 built with its own model: received[0] is the model
// query and received[1] the request.
TEST(ReceiveSession, AsksForTheBankOfTheUnitsModel) {
    const ReceiveRun run = RunReceive(Answering(fake::NumberedBank(2, 128, 6, 64), false, 6), 2);
    EXPECT_EQ(run.outcome.kind, ReceiveResult::Received);
    ASSERT_EQ(run.received.size(), 2u);
    EXPECT_EQ(run.received[1], device::BankDumpRequest(6, 2));
    EXPECT_EQ(run.outcome.unitModel, 6);
}

// The Axe-Fx II's system data is 128 slots numbered 03 00 .. 03 7F, checked whole as a bank is.
TEST(ReceiveSession, TheAxeFx2SystemDataIsCheckedWholeAsABankIs) {
    // Slot 9 is renumbered 384 + 10, and the fault names that number. A byte inside block 2 of
    // slot 3 is flipped, and four function-0x7A messages give nothing a model-3 system receive
    // keeps.
    const Bytes real = fake::RealShapedSystemData();
    std::vector<Bytes> slots = fake::PresetsOf(real);
    std::vector<Bytes> misnumbered = slots;
    misnumbered[9] = fake::NumberedPreset("Nine", 384 + 10);
    Bytes brokenBlock = real;
    brokenBlock[BlockStart(3, 2) + 40] ^= 0x01;
    Bytes messages;
    for (uint8_t index = 0; index < 4; ++index)
        messages = fixtures::Concat({messages, UnitMessageOf(0x7A, {index, 0x11})});
    struct SystemCase {
        const char* name;
        Bytes answer;
        ReceiveResult kind;
        size_t presetsReceived;
        std::optional<int> slot;
        ReceiveStop stop;
    };
    // clang-format off
    const SystemCase cases[] = {
        {"whole",             real,                                            ReceiveResult::Received,    128, {},        ReceiveStop::None},
        {"127_slots",         fixtures::Concat({slots.begin(), slots.end() - 1}), ReceiveResult::ShortDump, 127, 384 + 127, ReceiveStop::Short},
        {"slot_9_misnumbered", fixtures::Concat(misnumbered),                  ReceiveResult::BrokenDump,  128, 384 + 10,  ReceiveStop::Misnumbered},
        {"wrong_check_byte",  brokenBlock,                                     ReceiveResult::BrokenDump,  128, 384 + 3,   ReceiveStop::NotSound},
        {"bank_a_instead",    fake::NumberedBank(0),                           ReceiveResult::BrokenDump,  128, 0,         ReceiveStop::Misnumbered},
        {"dump_messages",     messages,                                        ReceiveResult::NothingCame, 0,   {},        ReceiveStop::OnlyOtherMessages},
    };
    // clang-format on
    // Waits a loaded machine cannot outlast: a pause in 830 KB of input is no end of the dump.
    device::t_receive_options options = Options();
    // These waits replace the 300 ms defaults for every row.
    options.timeout = 5s;
    options.silence = 2s;
    for (const SystemCase& row : cases) {
        SCOPED_TRACE(row.name);
        const ReceiveRun run =
            RunReceive(Answering(row.answer, true), std::nullopt, std::nullopt, options);
        EXPECT_EQ(run.outcome.kind, row.kind);
        EXPECT_EQ(run.outcome.stop, row.stop);
        EXPECT_EQ(run.outcome.presetsReceived, row.presetsReceived);
        EXPECT_EQ(run.outcome.slot, row.slot);
        // No bank was asked for, so outcome.bank stays empty, and bytes are the whole system data
        // only when received.
        EXPECT_FALSE(run.outcome.bank);
        EXPECT_TRUE(run.outcome.bytes == (row.kind == ReceiveResult::Received ? real : Bytes{}));
        ASSERT_EQ(run.received.size(), 2u);
        EXPECT_EQ(run.received[1], device::SystemDataRequest(3));
    }
}

// Whole, it ends as a bank does once its 128th slot came, whatever the silence would be.
TEST(ReceiveSession, TheAxeFx2SystemDataEndsAfterItsLastSlotNotAfterTheSilence) {
    // With 30 s of silence and a status message every 50 ms, ending under 15 s shows the 128th
    // slot itself ends the receive. Its last progress names slot 384 + 127 = 511.
    device::t_receive_options options = Options();
    options.silence = 30s;
    fake::FakeUnitBehaviour unit = WithStatusEvery(Answering(fake::RealShapedSystemData()), 50ms);
    const auto start = std::chrono::steady_clock::now();
    const ReceiveRun run = RunReceive(unit, std::nullopt, std::nullopt, options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    ASSERT_EQ(run.outcome.kind, ReceiveResult::Received);
    EXPECT_EQ(run.outcome.presetsReceived, 128u);
    ASSERT_EQ(run.progress.size(), 128u);
    EXPECT_EQ(run.progress.back().presetTotal, 128u);
    EXPECT_EQ(run.progress.back().slot, 384 + 127);
}

// What an XL sends is not known: the messages that come whole, preset-shaped or not.
TEST(ReceiveSession, XlSystemDataIsWhatComesWhole) {
    // Builds four 10-byte model-6 messages of function 0x7A; model-6 system data keeps whatever
    // whole messages came.
    Bytes messages;
    for (uint8_t index = 0; index < 4; ++index)
        messages = fixtures::Concat({messages, UnitMessageOf(0x7A, {index, 0x11}, 6)});
    const ReceiveRun asMessages = RunReceive(Answering(messages, true, 6), std::nullopt);
    ASSERT_EQ(asMessages.outcome.kind, ReceiveResult::Received);
    EXPECT_EQ(asMessages.outcome.bytes, messages);
    ASSERT_EQ(asMessages.received.size(), 2u);
    EXPECT_EQ(asMessages.received[1], device::SystemDataRequest(6));

    const Bytes slots = fake::MadeUpSystemData(6);
    const ReceiveRun presetShaped = RunReceive(Answering(slots, false, 6), std::nullopt);
    ASSERT_EQ(presetShaped.outcome.kind, ReceiveResult::Received);
    EXPECT_TRUE(presetShaped.outcome.bytes == slots);

    Bytes broken = messages;
    // Byte 8 of a 10-byte message is its check byte, so the first message, index 0, fails
    // SystemCheckByte.
    broken[8] ^= 1;
    const ReceiveRun wrong = RunReceive(Answering(broken, false, 6), std::nullopt);
    EXPECT_EQ(wrong.outcome.kind, ReceiveResult::BrokenDump);
    EXPECT_EQ(wrong.outcome.stop, ReceiveStop::SystemCheckByte);
    EXPECT_EQ(wrong.outcome.messageIndex, 0u);

    // 12951 = 12 + 64 * 202 + 11 is one whole 64-block preset. Adding a header and one block
    // leaves the second preset unfinished, and preset-shaped data that is not whole is NotSound.
    Bytes cutPreset(slots.begin(), slots.begin() + 12951 + 12 + 202);
    const ReceiveRun notWhole = RunReceive(Answering(cutPreset, false, 6), std::nullopt);
    EXPECT_EQ(notWhole.outcome.kind, ReceiveResult::BrokenDump);
    EXPECT_EQ(notWhole.outcome.stop, ReceiveStop::NotSound);
}

TEST(ReceiveSession, ReportsProgressAndStopsOnRequest) {
    const ReceiveRun whole = RunReceive(Answering(fake::NumberedBank(1)), 1);
    ASSERT_EQ(whole.outcome.kind, ReceiveResult::Received);
    ASSERT_EQ(whole.progress.size(), 128u);
    // In bank 1, the fifth progress report (index 4) names slot 128 + 4 = 132 with five presets
    // done.
    EXPECT_EQ(whole.progress[4].presetsDone, 5u);
    EXPECT_EQ(whole.progress[4].presetTotal, 128u);
    EXPECT_EQ(whole.progress[4].slot, 132);
    EXPECT_EQ(whole.progress[4].presetName, "Preset 4");

    // A stop asked for after 200 checks ends the receive before 128 presets, with nothing kept.
    const ReceiveRun cancelled = RunReceive(Answering(fake::NumberedBank(1)), 1, 200);
    EXPECT_EQ(cancelled.outcome.kind, ReceiveResult::Cancelled);
    EXPECT_TRUE(cancelled.outcome.bytes.empty());
    EXPECT_LT(cancelled.outcome.presetsReceived, 128u);
    EXPECT_EQ(cancelled.outcome.stop, ReceiveStop::Cancelled);
}

// The unit answers nothing. A stop at the first check ends a query allowed a whole minute, and
// only the model query is ever sent.
TEST(ReceiveSession, AStopAskedForEndsTheModelQueryAtOnce) {
    fake::FakeUnitBehaviour silent;
    silent.model.reset();
    silent.replies = false;
    const auto start = std::chrono::steady_clock::now();
    const ReceiveRun run = fake::RunSession<device::t_receive_outcome>(
        silent, 0, [&](device::MidiTransport& port, const device::t_session_hooks& hooks) {
            device::t_receive_options options = Options();
            options.timeout = std::chrono::minutes(1);
            device::ReceiveSession session(port, options, hooks);
            return session.ReceiveBank(0);
        });
    // Far below the minute the query could wait: the stop ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(run.outcome.kind, ReceiveResult::Cancelled);
    EXPECT_EQ(run.outcome.stop, ReceiveStop::ModelQuery);
    EXPECT_EQ(run.outcome.modelQuery, device::AskEnd::Cancelled);
    EXPECT_EQ(run.outcome.presetsReceived, 0u);
    ASSERT_EQ(run.received.size(), 1u);
    EXPECT_EQ(run.received.front(), Bytes(device::kModelQuery.begin(), device::kModelQuery.end()));
}

// Real dumps, when present, are received byte for byte, and the same dump asked for as bank 2 is
// refused as broken.
TEST(ReceiveSession, ReceivesRealBanksAsTheyCame) {
    const auto realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real dumps absent";
    struct RealCase {
        const char* file;
        int bank;
    };
    for (const RealCase& row : {RealCase{"V12_Bank_A.syx", 0}, RealCase{"V7_Bank_B.syx", 1}}) {
        SCOPED_TRACE(row.file);
        const Bytes bank = fixtures::ReadFile(*realData / "banks" / row.file);
        const ReceiveRun run = RunReceive(Answering(bank, true), row.bank);
        ASSERT_EQ(run.outcome.kind, ReceiveResult::Received);
        EXPECT_TRUE(run.outcome.bytes == bank);
        // Asked for another bank, the same dump is refused.
        const ReceiveRun other = RunReceive(Answering(bank), 2);
        EXPECT_EQ(other.outcome.kind, ReceiveResult::BrokenDump);
    }
}

Bytes UnitMessage(uint8_t function, const Bytes& payload, uint8_t model = 3) {
    return UnitMessageOf(function, payload, model);
}

// Three messages of an XL's system data (function 7A), `size` bytes each: what it sends is not
// known, and this shape is the one the road for dump messages takes.
Bytes SystemData(size_t size = 30) {
    // Each payload is size - 8 bytes, so each message is `size` bytes; SystemData() is three
    // 30-byte messages, 90 bytes in all.
    Bytes system;
    for (uint8_t index = 0; index < 3; ++index) {
        const Bytes message = UnitMessage(0x7A, Bytes(size - 8, index), 6);
        system.insert(system.end(), message.begin(), message.end());
    }
    return system;
}

// The fake sends 8 bytes every 40 ms, so a 120-byte message comes in 15 pieces over 600 ms. The
// slow_system_data row shows bytes still arriving mid-message hold off the 300 ms silence.
fake::FakeUnitBehaviour FlowingSlowly(fake::FakeUnitBehaviour unit) {
    unit.answerPiece = 8;
    unit.answerPiecePause = 40ms; // a 120-byte message takes 600 ms, twice the silence
    return unit;
}

// Only the dump's own bytes hold the end off, and only the dump's messages are kept: the unit's
// other output neither keeps the receive going nor spoils what came.
TEST(ReceiveSession, EndsWhenTheDumpHasEnded) {
    // An unfinished heartbeat or noise after the bank is dropped and the bank kept. A bank lacking
    // only its final byte is cut off. The model-6 mix of status, system data and heartbeat keeps
    // just the three system messages.
    struct EndCase {
        const char* name;
        fake::FakeUnitBehaviour unit;
        std::optional<int> bank;
        ReceiveResult kind;
        Bytes kept;
        ReceiveStop stop;
    };
    const Bytes bankA = fake::NumberedBank(0);
    const Bytes system = SystemData();
    const Bytes status = UnitMessage(0x23, {0x01, 0x00});
    const Bytes heartbeat{0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7};
    const Bytes xlStatus = UnitMessage(0x23, {0x01, 0x00}, 6);
    const Bytes xlHeartbeat{0xF0, 0x00, 0x01, 0x74, 0x06, 0x10, 0xF7};
    const Bytes mixed = fixtures::Concat({xlStatus, system, xlHeartbeat, xlStatus});
    const auto xl = [](fake::FakeUnitBehaviour unit) {
        unit.model = 6;
        return unit;
    };
    const Bytes lastFooterOpen(bankA.begin(), bankA.end() - 1);
    // clang-format off
    const EndCase cases[] = {
        {"status_often_bank",         WithStatusEvery(Answering(bankA), 50ms),  0,  ReceiveResult::Received,    bankA,  ReceiveStop::None},
        {"status_often_system",       xl(WithStatusEvery(Answering(system), 50ms)), {}, ReceiveResult::Received, system, ReceiveStop::None},
        {"slow_system_data",          xl(FlowingSlowly(Answering(SystemData(120)))), {}, ReceiveResult::Received, SystemData(120), ReceiveStop::None},
        {"heartbeat_begun_after",     Answering(fixtures::Concat({bankA, {0xF0, 0x00, 0x01, 0x74, 0x03, 0x10}})),
                                                                                 0,  ReceiveResult::Received,    bankA,  ReceiveStop::None},
        {"noise_begun_after",         Answering(fixtures::Concat({bankA, {0xF0, 0x00}})),
                                                                                 0,  ReceiveResult::Received,    bankA,  ReceiveStop::None},
        {"last_footer_unfinished",    Answering(lastFooterOpen),                 0,  ReceiveResult::BrokenDump,  {},     ReceiveStop::MessageCutOff},
        {"system_among_other_output", xl(Answering(mixed)),                      {}, ReceiveResult::Received,    system, ReceiveStop::None},
        {"only_status_to_system",     xl(Answering(fixtures::Concat({xlStatus, xlStatus}))),
                                                                                 {}, ReceiveResult::NothingCame, {},     ReceiveStop::OnlyOtherMessages},
    };
    // clang-format on
    for (const EndCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto start = std::chrono::steady_clock::now();
        const ReceiveRun run = RunReceive(row.unit, row.bank);
        // Every row must end within 20 s, so an end held off by the unit's other output would fail
        // here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
        EXPECT_EQ(run.outcome.kind, row.kind);
        EXPECT_TRUE(run.outcome.bytes == row.kept);
        EXPECT_EQ(run.outcome.stop, row.stop);
    }
}

// A backup is of the unit's own model, and a unit Kestrune does not know is asked for nothing.
TEST(ReceiveSession, KeepsOnlyADumpOfTheUnitsOwnModel) {
    // A model-3 unit answering with a model-6 bank is a ModelMismatch that names both models.
    const ReceiveRun xlDump = RunReceive(Answering(fake::NumberedBank(0, 128, 6, 64)), 0);
    EXPECT_EQ(xlDump.outcome.kind, ReceiveResult::ModelMismatch);
    EXPECT_EQ(xlDump.outcome.stop, ReceiveStop::OtherModel);
    EXPECT_EQ(xlDump.outcome.unitModel, sysex::kModelAxeFx2);
    EXPECT_EQ(xlDump.outcome.dumpModel, sysex::kModelXl);
    EXPECT_TRUE(xlDump.outcome.bytes.empty());

    // A unit whose model answer is 0x12 is unknown, and its bank request is never sent.
    const ReceiveRun unknown = RunReceive(Answering(fake::NumberedBank(0), false, 0x12), 0);
    EXPECT_EQ(unknown.outcome.kind, ReceiveResult::UnknownModel);
    EXPECT_EQ(unknown.outcome.stop, ReceiveStop::UnknownModel);
    EXPECT_EQ(unknown.outcome.unitModel, 0x12);
    ASSERT_EQ(unknown.received.size(), 1u) << "the model query alone";
    EXPECT_EQ(unknown.received[0], Bytes(device::kModelQuery.begin(), device::kModelQuery.end()));
}

// The 129th preset of a bank stops the receive; progress never counts past 128 of 128.
TEST(ReceiveSession, ABankDumpStopsAtItsPresetAfter128) {
    // The dump holds 130 presets. The receive stops at the 129th with 128 progress steps, none
    // counting past 128.
    const Bytes tooMany = fixtures::Concat(
        {fake::NumberedBank(0), fake::NumberedPreset("x", 0), fake::NumberedPreset("y", 1)});
    const ReceiveRun run = RunReceive(Answering(tooMany), 0);
    EXPECT_EQ(run.outcome.kind, ReceiveResult::BrokenDump);
    EXPECT_EQ(run.outcome.stop, ReceiveStop::MoreThanABank);
    EXPECT_EQ(run.outcome.bank, 0);
    EXPECT_EQ(run.outcome.presetsReceived, 128u);
    ASSERT_EQ(run.progress.size(), 128u);
    for (const device::t_session_progress& progress : run.progress) {
        EXPECT_LE(progress.presetsDone, 128u);
        EXPECT_EQ(progress.presetTotal, 128u);
    }
}

// A terminal port in its default (cooked) mode is made raw for the session: every byte of the
// dump arrives as the unit sent it, and the terminal has its own mode back afterwards.
TEST(ReceiveSession, ATerminalPortInItsOwnModeCarriesTheDumpUnchanged) {
    fake::FakeUnitBehaviour behaviour = Answering(fake::NumberedBank(1), true);
    // The fake leaves its terminal cooked. TerminalModeAsMade is false while the session holds the
    // port raw and true again once the port has closed.
    behaviour.cookedTerminal = true;
    fake::FakeUnit unit(behaviour);
    {
        device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
        ASSERT_EQ(opened.error, device::PortOpenError::None);
        device::ReceiveSession session(opened.port, Options());
        const device::t_receive_outcome outcome = session.ReceiveBank(1);
        EXPECT_EQ(outcome.kind, ReceiveResult::Received);
        EXPECT_TRUE(outcome.bytes == fake::NumberedBank(1));
        EXPECT_FALSE(unit.TerminalModeAsMade()) << "raw while the port is open";
    }
    EXPECT_TRUE(unit.TerminalModeAsMade());
    const std::vector<Bytes> received = unit.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], device::BankDumpRequest(3, 1));
}

} // namespace

namespace {

// Once 128 whole presets came the bank is complete: a short grace ends it, not the silence.
TEST(ReceiveSession, AWholeBankEndsAfterAShortGraceNotTheSilence) {
    device::t_receive_options options = Options();
    // With the silence at 20 s, an end under 10 s shows a full bank ends after the grace instead.
    options.silence = 20s;
    const auto start = std::chrono::steady_clock::now();
    const ReceiveRun run = fake::RunSession<device::t_receive_outcome>(
        Answering(fake::NumberedBank(0)), std::nullopt,
        [&](device::MidiTransport& port, const device::t_session_hooks& hooks) {
            return device::ReceiveSession(port, options, hooks).ReceiveBank(0);
        });
    EXPECT_EQ(run.outcome.kind, ReceiveResult::Received);
    EXPECT_EQ(run.outcome.bytes, fake::NumberedBank(0));
    // Far below the silence even on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// A 129th preset that follows within the grace is still seen: the dump is refused, not cut.
TEST(ReceiveSession, APresetAfterThe128thWithinTheGraceIsStillSeen) {
    device::t_receive_options options = Options();
    options.silence = 5s;
    options.grace = 2s;
    Bytes dump = fake::NumberedBank(0);
    const Bytes extra = fake::NumberedPreset("Extra", 5);
    dump.insert(dump.end(), extra.begin(), extra.end());
    fake::FakeUnitBehaviour unit = Answering(dump);
    // The dump comes in 6487-byte pieces 20 ms apart, so the extra preset follows the 128th well
    // inside the 2 s grace and must be seen.
    unit.answerPiece = kPresetSize;
    unit.answerPiecePause = 20ms;
    const ReceiveRun run = fake::RunSession<device::t_receive_outcome>(
        unit, std::nullopt, [&](device::MidiTransport& port, const device::t_session_hooks& hooks) {
            return device::ReceiveSession(port, options, hooks).ReceiveBank(0);
        });
    EXPECT_EQ(run.outcome.kind, ReceiveResult::BrokenDump);
    EXPECT_TRUE(run.outcome.bytes.empty());
}

} // namespace
