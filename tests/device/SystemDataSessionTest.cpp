// The system data sent back to the fake unit with a memory: what it holds at the end, the unit
// that does not confirm, an error reply, another model, and files that are no system dump.
#include "device/SystemDataSession.h"
#include "device/DeviceMessages.h"
#include "device/MidiTransport.h"
#include "support/FakeUnit.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

using device::SystemSendResult;
using device::SystemSendStop;
using fixtures::Bytes;
using namespace std::chrono_literals;

const Bytes kQuery(device::kModelQuery.begin(), device::kModelQuery.end());

// F0 00 01 74 03 7A 00 11 22 <check> F7 and three more, a message a line, their check bytes held
// as written.
// clang-format off
const Bytes kFileSystemData{
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x00, 0x11, 0x22, 0x4F, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x01, 0x11, 0x22, 0x4E, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x02, 0x11, 0x22, 0x4D, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x03, 0x11, 0x22, 0x4C, 0xF7,
};
// clang-format on
// What the unit held before: one message of another function.
const Bytes kHeldBefore{0xF0, 0x00, 0x01, 0x74, 0x03, 0x7D, 0x05, 0x7E, 0xF7};

Bytes FirstMessages(size_t count) {
    return Bytes(kFileSystemData.begin(), kFileSystemData.begin() + static_cast<long>(count * 11));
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
    return run;
}

TEST(SystemDataSession, TheUnitHoldsExactlyWhatItConfirmed) {
    struct t_case {
        const char* name;
        fake::FakeUnitBehaviour unit;
        std::optional<device::Milliseconds> pace;
        std::optional<size_t> cancelFromCheck;
        SystemSendResult kind;
        SystemSendStop stop;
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
        {"all_confirmed",     Remembering(), {}, {}, SystemSendResult::Sent,            SystemSendStop::None,       4, 3, 0x00, 5, kFileSystemData},
        {"noise",             unitThat([](auto& u) { u.noise = true; }),
                                             {}, {}, SystemSendResult::Sent,            SystemSendStop::None,       4, 3, 0x00, 5, kFileSystemData},
        {"no_reply",          unitThat([](auto& u) { u.replies = false; }),
                                             {}, {}, SystemSendResult::Timeout,         SystemSendStop::Unreplied,  0, 0, 0x00, 2, FirstMessages(1)},
        {"no_reply_paced",    unitThat([](auto& u) { u.replies = false; u.model.reset(); }),
                                            2ms, {}, SystemSendResult::SentUnconfirmed, SystemSendStop::None,       4, 3, 0x00, 5, kFileSystemData},
        {"error_at_third",    unitThat([](auto& u) { u.errorAtMessage = 2; }),
                                             {}, {}, SystemSendResult::UnitError,       SystemSendStop::UnitError,  2, 2, 0x05, 4, FirstMessages(2)},
        {"other_model",       unitThat([](auto& u) { u.model = 0x06; }),
                                             {}, {}, SystemSendResult::ModelMismatch,   SystemSendStop::OtherModel, 0, 0, 0x00, 1, kHeldBefore},
        {"cancel_before_2nd", Remembering(), {},  1, SystemSendResult::Cancelled,       SystemSendStop::Cancelled,  1, 1, 0x00, 2, FirstMessages(1)},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const t_system_run run = RunSend(c.unit, kFileSystemData, c.pace, c.cancelFromCheck);
        EXPECT_EQ(run.outcome.kind, c.kind);
        EXPECT_EQ(run.outcome.stop, c.stop);
        EXPECT_EQ(run.outcome.messagesSent, c.messagesSent);
        EXPECT_EQ(run.outcome.messageIndex, c.messageIndex);
        EXPECT_EQ(run.outcome.messageCount, 4u);
        EXPECT_EQ(run.outcome.errorCode, c.errorCode);
        ASSERT_EQ(run.received.size(), c.received);
        EXPECT_EQ(run.received.front(), kQuery);
        EXPECT_EQ(run.held, c.held);
    }
}

TEST(SystemDataSession, ReportsEachMessageAndTheEnd) {
    const t_system_run run = RunSend(Remembering(), kFileSystemData);
    ASSERT_EQ(run.outcome.kind, SystemSendResult::Sent);
    ASSERT_EQ(run.progress.size(), 5u);
    for (size_t index = 0; index < run.progress.size(); ++index) {
        EXPECT_EQ(run.progress[index].presetsDone, index);
        EXPECT_EQ(run.progress[index].presetTotal, 4u);
    }
    EXPECT_EQ(run.outcome.unitModel, 3);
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
    wrongCheck[20] ^= 0x01; // the second message's check byte
    Bytes otherModel = kFileSystemData;
    otherModel[26] = 0x06; // the third message for the XL, its check byte made to fit
    otherModel[31] = 0x48;
    const Bytes unknownModel{0xF0, 0x00, 0x01, 0x74, 0x10, 0x7A, 0x00, 0x6F, 0xF7};
    const Bytes foreign{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
    const Bytes request{0xF0, 0x00, 0x01, 0x74, 0x03, 0x1C, 0x03, 0x19, 0xF7};
    Bytes outside = kFileSystemData;
    outside.insert(outside.begin() + 11, 0x42);
    Bytes unended = FirstMessages(1);
    unended.insert(unended.end(), {0xF0, 0x00, 0x01, 0x74, 0x03});
    // clang-format off
    const t_case cases[] = {
        {"empty",          {},                                   SystemSendStop::Empty,          0, 0},
        {"a_preset",       fake::NumberedPreset("Solo", 0),      SystemSendStop::PresetMessage,  0, 0},
        {"wrong_check",    wrongCheck,                           SystemSendStop::WrongCheckByte, 1, 0},
        {"two_models",     otherModel,                           SystemSendStop::OtherModels,    2, 0},
        {"unknown_model",  unknownModel,                         SystemSendStop::UnknownModel,   0, 0},
        {"foreign",        foreign,                              SystemSendStop::ForeignMessage, 0, 0},
        {"a_request",      request,                              SystemSendStop::NoDumpFunction, 0, 0},
        {"byte_outside",   outside,                              SystemSendStop::ByteOutside,    1, 11},
        {"unended",        unended,                              SystemSendStop::UnendedMessage, 1, 11},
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
