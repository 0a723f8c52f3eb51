// The system data sent back to the fake unit with a memory: what it holds at the end, the unit
// that does not confirm, an error reply, another model, and files that are no system dump.
#include "device/SystemDataSession.h"
#include "device/DeviceMessages.h"
#include "device/MidiTransport.h"
#include "support/FakeUnit.h"
#include "support/SessionEnds.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

using device::SystemSendResult;
using device::SystemSendStop;
using SystemEnd = fake::t_session_end<SystemSendStop>;
using fixtures::Bytes;
using namespace std::chrono_literals;

const Bytes kQuery(device::kModelQuery.begin(), device::kModelQuery.end());

// F0 00 01 74 03 7A 00 11 22 <check> F7 and three more, a message a line, their check bytes held
// as written: messages of a dump function, which on the Axe-Fx II are no system data.
// clang-format off
const Bytes kFunction7AMessages{
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x00, 0x11, 0x22, 0x4F, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x01, 0x11, 0x22, 0x4E, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x02, 0x11, 0x22, 0x4D, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x03, 0x11, 0x22, 0x4C, 0xF7,
};
// clang-format on

// A preset is a header, 32 data blocks and a footer.
constexpr size_t kSlotMessages = 34;
constexpr size_t kSystemMessages = 128 * kSlotMessages;

// The system data the file holds: 128 slots numbered 03 00 .. 03 7F, named "Global 000" ...
const Bytes kFileSystemData = fake::MadeUpSystemData();

// The system data the unit holds before: the same slots under other names.
Bytes HeldBeforeSlots() {
    Bytes held;
    for (int slot = 0; slot < 128; ++slot) {
        const Bytes preset = fake::NumberedPreset("Before " + std::to_string(slot), 384 + slot);
        held.insert(held.end(), preset.begin(), preset.end());
    }
    return held;
}
const Bytes kHeldBefore = HeldBeforeSlots();

// The file's first `count` slots, the unit's own after them.
Bytes FileSlotsThenHeld(size_t count) {
    std::vector<Bytes> file = fake::PresetsOf(kFileSystemData);
    const std::vector<Bytes> held = fake::PresetsOf(kHeldBefore);
    for (size_t slot = count; slot < held.size(); ++slot)
        file[slot] = held[slot];
    return fixtures::Concat(file);
}

fake::FakeUnitBehaviour Remembering() {
    fake::FakeUnitBehaviour unit;
    unit.memory = std::map<int, Bytes>{};
    unit.systemData = kHeldBefore;
    return unit;
}

struct t_system_run {
    device::t_system_send_outcome outcome;
    std::vector<Bytes> received;
    Bytes held; // the fake's system data at the end
    std::vector<device::t_session_progress> progress;
    size_t sentBeforeReply = 0;
};

t_system_run RunSend(const fake::FakeUnitBehaviour& behaviour, const Bytes& file,
                     std::optional<device::Milliseconds> pace = std::nullopt,
                     std::optional<size_t> cancelFromCheck = std::nullopt) {
    t_system_run run;
    fake::FakeUnit unit(behaviour);
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    EXPECT_EQ(opened.error, device::PortOpenError::None);
    device::MidiTransport port(std::move(opened.port));
    device::t_system_send_options options;
    options.timeout = 300ms;
    options.pace = pace;
    size_t checks = 0;
    device::t_session_hooks hooks;
    hooks.progress = [&](const device::t_session_progress& p) { run.progress.push_back(p); };
    hooks.cancelRequested = [&] { return cancelFromCheck && checks++ >= *cancelFromCheck; };
    device::SystemDataSession session(port, options, hooks);
    run.outcome = session.Send(file);
    // A paced send's last bytes get their moment to reach the fake.
    std::this_thread::sleep_for(20ms);
    unit.Stop();
    run.received = unit.Received();
    run.held = unit.SystemData();
    run.sentBeforeReply = unit.SentBeforeReply();
    return run;
}

TEST(SystemDataSession, TheUnitHoldsExactlyWhatItConfirmed) {
    struct t_case {
        const char* name;
        fake::FakeUnitBehaviour unit;
        std::optional<device::Milliseconds> pace;
        std::optional<size_t> cancelFromCheck;
        SystemSendResult kind;
        SystemEnd stop;
        size_t messagesSent;
        size_t messageIndex;
        uint8_t errorCode;
        size_t received; // messages the fake took, the model query included
        Bytes held;
    };
    const auto unitThat = [](auto change) {
        fake::FakeUnitBehaviour unit = Remembering();
        change(unit);
        return unit;
    };
    // clang-format off
    const t_case cases[] = {
        {"all_confirmed",     Remembering(), {}, {}, SystemSendResult::Sent,            SystemSendStop::None,       kSystemMessages, kSystemMessages - 1, 0x00, kSystemMessages + 1, kFileSystemData},
        {"noise",             unitThat([](auto& u) { u.noise = true; }),
                                             {}, {}, SystemSendResult::Sent,            SystemSendStop::None,       kSystemMessages, kSystemMessages - 1, 0x00, kSystemMessages + 1, kFileSystemData},
        {"no_reply",          unitThat([](auto& u) { u.replies = false; }),
                                             {}, {}, SystemSendResult::Timeout,         device::MessageEnd::Unreplied, 0, 0, 0x00, 2, kHeldBefore},
        {"no_reply_paced",    unitThat([](auto& u) { u.replies = false; u.model.reset(); }),
                                            1ms, {}, SystemSendResult::SentUnconfirmed, SystemSendStop::None,       kSystemMessages, kSystemMessages - 1, 0x00, kSystemMessages + 1, kFileSystemData},
        // The error is at slot 2's second data block: slots 0 and 1 are the file's, slot 2 on
        // the unit's own.
        {"error_in_slot_2",   unitThat([](auto& u) { u.errorAtMessage = 2 * kSlotMessages + 2; }),
                                             {}, {}, SystemSendResult::UnitError,       device::MessageEnd::UnitError, 2 * kSlotMessages + 2, 2 * kSlotMessages + 2, 0x05, 2 * kSlotMessages + 4, FileSlotsThenHeld(2)},
        {"other_model",       unitThat([](auto& u) { u.model = 0x06; }),
                                             {}, {}, SystemSendResult::ModelMismatch,   SystemSendStop::OtherModel, 0, 0, 0x00, 1, kHeldBefore},
        {"cancel_before_2nd", Remembering(), {},  1, SystemSendResult::Cancelled,       SystemSendStop::Cancelled,  1, 1, 0x00, 2, kHeldBefore},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const t_system_run run = RunSend(c.unit, kFileSystemData, c.pace, c.cancelFromCheck);
        EXPECT_EQ(run.outcome.kind, c.kind);
        EXPECT_EQ(SystemEnd::Of(run.outcome), c.stop);
        EXPECT_EQ(run.outcome.messagesSent, c.messagesSent);
        EXPECT_EQ(run.outcome.messageIndex, c.messageIndex);
        EXPECT_EQ(run.outcome.messageCount, kSystemMessages);
        EXPECT_EQ(run.outcome.lastMessage.errorCode, c.errorCode);
        ASSERT_EQ(run.received.size(), c.received);
        EXPECT_EQ(run.received.front(), kQuery);
        EXPECT_EQ(run.held, c.held);
    }
}

TEST(SystemDataSession, ReportsEachMessageAndTheEnd) {
    const t_system_run run = RunSend(Remembering(), kFileSystemData);
    ASSERT_EQ(run.outcome.kind, SystemSendResult::Sent);
    ASSERT_EQ(run.progress.size(), kSystemMessages + 1);
    for (size_t index = 0; index < run.progress.size(); ++index) {
        EXPECT_EQ(run.progress[index].presetsDone, index);
        EXPECT_EQ(run.progress[index].presetTotal, kSystemMessages);
    }
    EXPECT_EQ(run.outcome.unitModel, 3);
}

TEST(SystemDataSession, TheRealSystemBackupGoesBackMessageByMessageEachReplyAwaited) {
    // The real system_backup.syx where the real dumps are; 128 made-up slots otherwise.
    const Bytes real = fake::RealShapedSystemData();
    fake::FakeUnitBehaviour unit = Remembering();
    unit.replyDelay = 200us;
    const t_system_run run = RunSend(unit, real);
    ASSERT_EQ(run.outcome.kind, SystemSendResult::Sent);
    EXPECT_EQ(run.outcome.messagesSent, kSystemMessages);
    EXPECT_EQ(run.sentBeforeReply, 0u) << "a message went before the last one's reply came";
    EXPECT_EQ(run.held, real);
    ASSERT_EQ(run.received.size(), kSystemMessages + 1);
    EXPECT_EQ(fixtures::Concat({run.received.begin() + 1, run.received.end()}), real);
}

TEST(SystemDataSession, AnXlTakesPresetShapedSlotsPastItsBanksOrDumpMessages) {
    // What an XL sends as its system data is not known: both shapes it might have go back.
    fake::FakeUnitBehaviour unit = Remembering();
    unit.model = 0x06;
    unit.systemData = {};
    const Bytes slots = fake::MadeUpSystemData(0x06);
    const t_system_run presetShaped = RunSend(unit, slots);
    ASSERT_EQ(presetShaped.outcome.kind, SystemSendResult::Sent);
    EXPECT_EQ(presetShaped.outcome.messageCount, 128u * 66);
    EXPECT_EQ(presetShaped.held, slots);

    Bytes messages = kFunction7AMessages;
    for (size_t at = 0; at < messages.size(); at += 11)
        messages[at + 4] = 0x06;
    fake::RecheckMessages(messages);
    const t_system_run asMessages = RunSend(unit, messages);
    ASSERT_EQ(asMessages.outcome.kind, SystemSendResult::Sent);
    EXPECT_EQ(asMessages.outcome.messagesSent, 4u);
    ASSERT_EQ(asMessages.received.size(), 5u);
    EXPECT_EQ(fixtures::Concat({asMessages.received.begin() + 1, asMessages.received.end()}),
              messages);
}

TEST(SystemDataSession, RefusesAFileThatIsNoSystemDumpBeforeAnyPort) {
    struct t_case {
        const char* name;
        Bytes file;
        SystemSendStop stop;
        size_t messageIndex;
        size_t byte;
    };
    Bytes wrongCheck = kFileSystemData;
    wrongCheck[12 + 200] ^= 0x01; // the second message's check byte
    Bytes otherModel = kFunction7AMessages;
    otherModel[26] = 0x06; // the third message for the XL, its check byte made to fit
    otherModel[31] = 0x48;
    const Bytes unknownModel{0xF0, 0x00, 0x01, 0x74, 0x10, 0x7A, 0x00, 0x6F, 0xF7};
    const Bytes foreign{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    const Bytes request{0xF0, 0x00, 0x01, 0x74, 0x03, 0x1C, 0x03, 0x19, 0xF7};
    Bytes outside = kFunction7AMessages;
    outside.insert(outside.begin() + 11, 0x42);
    Bytes unended(kFunction7AMessages.begin(), kFunction7AMessages.begin() + 11);
    unended.insert(unended.end(), {0xF0, 0x00, 0x01, 0x74, 0x03});
    std::vector<Bytes> slots = fake::PresetsOf(kFileSystemData);
    const Bytes short127 = fixtures::Concat({slots.begin(), slots.end() - 1});
    std::vector<Bytes> misnumbered = slots;
    misnumbered[9] = fake::NumberedPreset("Nine", 384 + 10);
    // An XL's bank D is numbered 03 xx: presets, not system data.
    const Bytes xlBankD = fake::NumberedBank(3, 128, 0x06, 64);
    // clang-format off
    const t_case cases[] = {
        {"empty",           {},                                    SystemSendStop::Empty,            0, 0},
        {"a_preset",        fake::NumberedPreset("Solo", 0),       SystemSendStop::PresetsNotSystem, 0, 0},
        {"bank_a",          fake::NumberedBank(0),                 SystemSendStop::PresetsNotSystem, 0, 0},
        {"edit_buffer",     fake::NumberedPreset("Solo", 0x3F80),  SystemSendStop::PresetsNotSystem, 0, 0},
        {"xl_bank_d",       xlBankD,                               SystemSendStop::PresetsNotSystem, 0, 0},
        {"a_cab",           fixtures::MakeCabDump("Room", 5),      SystemSendStop::OtherDump,        0, 0},
        {"an_xl_cab",       fixtures::MakeCabDump("Room", 5, 6),   SystemSendStop::OtherDump,        0, 0},
        {"127_slots",       short127,                              SystemSendStop::NotWholeSystem,   0, 0},
        {"misnumbered",     fixtures::Concat(misnumbered),         SystemSendStop::NotWholeSystem,   0, 0},
        {"7a_on_the_ii",    kFunction7AMessages,                   SystemSendStop::NotAxeFx2System,  0, 0},
        {"wrong_check",     wrongCheck,                            SystemSendStop::WrongCheckByte,   1, 0},
        {"two_models",      otherModel,                            SystemSendStop::OtherModels,      2, 0},
        {"unknown_model",   unknownModel,                          SystemSendStop::UnknownModel,     0, 0},
        {"foreign",         foreign,                               SystemSendStop::ForeignMessage,   0, 0},
        {"a_request",       request,                               SystemSendStop::NoDumpFunction,   0, 0},
        {"byte_outside",    outside,                               SystemSendStop::ByteOutside,      1, 11},
        {"unended",         unended,                               SystemSendStop::UnendedMessage,   1, 11},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const device::t_system_send_plan plan = device::PlanSystemSend(c.file);
        ASSERT_TRUE(plan.refusal.has_value());
        EXPECT_EQ(plan.refusal->kind, SystemSendResult::NotSystemData);
        EXPECT_EQ(plan.refusal->stop, c.stop);
        EXPECT_EQ(plan.refusal->messageIndex, c.messageIndex);
        EXPECT_EQ(plan.refusal->byte, c.byte);
    }
    // Through a session, a refused file never reaches the unit.
    const t_system_run run = RunSend(Remembering(), wrongCheck);
    EXPECT_EQ(run.outcome.stop, SystemSendStop::WrongCheckByte);
    EXPECT_TRUE(run.received.empty());
    EXPECT_EQ(run.held, kHeldBefore);
}

} // namespace
