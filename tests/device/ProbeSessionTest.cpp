// The probe against the fake unit on a pseudo-terminal: the facts it gathers, and that the unit
// is only asked questions.
#include "device/ProbeSession.h"
#include "device/DeviceMessages.h"
#include "device/MidiTransport.h"
#include "support/FakeUnit.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using fake::Bytes;
using namespace std::chrono_literals;

struct t_probe_run {
    device::t_probe_facts facts;
    std::vector<Bytes> asked; // every message the fake took
};

t_probe_run Probe(const fake::FakeUnitBehaviour& behaviour, device::Milliseconds listen = 300ms) {
    t_probe_run run;
    fake::FakeUnit unit(behaviour);
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    EXPECT_EQ(opened.error, device::PortOpenError::None);
    device::MidiTransport port(std::move(opened.port));
    device::t_probe_options options;
    options.timeout = 1000ms;
    options.listen = listen;
    options.silence = 300ms;
    device::ProbeSession session(port, options);
    run.facts = session.Run();
    unit.Stop();
    run.asked = unit.Received();
    return run;
}

fake::FakeUnitBehaviour Unit() {
    fake::FakeUnitBehaviour behaviour;
    behaviour.firmware = std::pair{uint8_t{10}, uint8_t{4}};
    behaviour.dumpAnswer = fake::NumberedBank(0);
    return behaviour;
}

const Bytes kModelQuery(device::kModelQuery.begin(), device::kModelQuery.end());

TEST(ProbeSession, TellsModelFirmwareReplyTimesAndTheBankDumpAskingOnlyQuestions) {
    fake::FakeUnitBehaviour unit = Unit();
    unit.dumpAnswer.clear();
    unit.memory = fake::MadeUpMemory(1);
    unit.systemData = fake::RealShapedSystemData();
    const t_probe_run run = Probe(unit);
    const device::t_probe_facts& facts = run.facts;
    EXPECT_EQ(facts.end, device::ProbeEnd::Done);
    ASSERT_TRUE(facts.model.has_value());
    EXPECT_EQ(*facts.model, 0x03);
    ASSERT_TRUE(facts.firmware.has_value());
    EXPECT_EQ(facts.firmware->major, 10);
    EXPECT_EQ(facts.firmware->minor, 4);
    EXPECT_FALSE(facts.firmwareAskedWithZeros);
    EXPECT_EQ(facts.replyTimes.size(), 5U);
    ASSERT_TRUE(device::MedianReplyTime(facts).has_value());
    EXPECT_GT(device::MedianReplyTime(facts)->count(), 0);
    EXPECT_EQ(facts.bankResult, device::ReceiveResult::Received);
    EXPECT_EQ(facts.bankPresets, 128U);
    EXPECT_EQ(facts.bankBytes, fake::NumberedBank(0).size());
    ASSERT_TRUE(facts.bankTime.has_value());
    // From the request to the last preset: below the probe's whole run, which waited the dump's
    // silence on top of it.
    EXPECT_LT(*facts.bankTime, 60s);
    EXPECT_EQ(facts.heartbeats, 0U);
    EXPECT_EQ(facts.clockTicks, 0U);
    // The system data's shape, as it came.
    EXPECT_EQ(facts.systemResult, device::ReceiveResult::Received);
    EXPECT_EQ(facts.systemBytes, 830336U);
    ASSERT_TRUE(facts.systemShape.has_value());
    EXPECT_EQ(facts.systemShape->presetSlots, 128U);
    EXPECT_EQ(facts.systemShape->slotsHigh, 0x03);
    // The edit session the firmware question began is ended, and the unit's answer told.
    EXPECT_TRUE(facts.sessionEnd.asked);
    EXPECT_EQ(facts.sessionEnd.replyCode, 0x00);

    // Five model queries, the firmware request, then the bank and the system data requests
    // after the sessions' own model queries, and 42 last: nothing the unit would store.
    std::vector<Bytes> wanted(5, kModelQuery);
    wanted.push_back(device::FirmwareVersionRequest(0x03));
    wanted.push_back(kModelQuery);
    wanted.push_back(device::BankDumpRequest(0x03, 0));
    wanted.push_back(kModelQuery);
    wanted.push_back(device::SystemDataRequest(0x03));
    wanted.push_back(Bytes{0xF0, 0x00, 0x01, 0x74, 0x03, 0x42, 0x44, 0xF7});
    EXPECT_EQ(run.asked, wanted);
}

TEST(ProbeSession, CountsTheHeartbeatsAndClockThatComeUnasked) {
    fake::FakeUnitBehaviour behaviour = Unit();
    behaviour.heartbeatEvery = 100ms;
    behaviour.clockEvery = 20ms;
    const t_probe_run run = Probe(behaviour, 1000ms);
    EXPECT_EQ(run.facts.end, device::ProbeEnd::Done);
    EXPECT_GE(run.facts.listened, 1000ms);
    // A loaded machine writes late, never early: some come, none counted twice (the fake began
    // a little before the probe listened).
    EXPECT_GE(run.facts.heartbeats, 2U);
    EXPECT_LE(run.facts.heartbeats, 25U);
    EXPECT_GE(run.facts.clockTicks, 5U);
    EXPECT_LE(run.facts.clockTicks, 120U);
}

TEST(ProbeSession, TheFirmwareRequestIsAskedOnceMoreWithZerosAndOtherwiseToldAsUnknown) {
    struct t_case {
        const char* name;
        bool answers;
        bool wantsZeros;
        bool found;
        bool withZeros;
        size_t requests; // firmware requests sent
    };
    // clang-format off
    const t_case cases[] = {
        {"short_request_answered", true,  false, true,  false, 1},
        {"wants_zeros",            true,  true,  true,  true,  2},
        {"never_answers",          false, false, false, false, 1},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeUnitBehaviour behaviour = Unit();
        if (!c.answers) {
            behaviour.firmware.reset();
            behaviour.replies = false;
        }
        behaviour.firmwareWantsZeros = c.wantsZeros;
        const t_probe_run run = Probe(behaviour, 0ms);
        EXPECT_EQ(run.facts.firmware.has_value(), c.found);
        EXPECT_EQ(run.facts.firmwareAskedWithZeros, c.withZeros);
        EXPECT_FALSE(run.facts.firmwareRefusedWith.has_value());
        size_t requests = 0;
        for (const Bytes& message : run.asked)
            requests += message.size() > 5 && message[5] == device::kFunctionFirmwareVersion;
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(run.facts.bankResult, device::ReceiveResult::Received);
    }
}

TEST(ProbeSession, ASilentUnitIsAskedNothingAfterTheModelQuery) {
    fake::FakeUnitBehaviour behaviour = Unit();
    behaviour.model.reset();
    const t_probe_run run = Probe(behaviour, 0ms);
    EXPECT_EQ(run.facts.end, device::ProbeEnd::NoAnswer);
    EXPECT_FALSE(run.facts.model.has_value());
    EXPECT_TRUE(run.facts.replyTimes.empty());
    EXPECT_FALSE(run.facts.bankResult.has_value());
    EXPECT_EQ(run.asked, std::vector<Bytes>{kModelQuery});
}

TEST(MedianReplyTime, IsTheMiddleTimeOrTheLowerMiddle) {
    device::t_probe_facts facts;
    EXPECT_FALSE(device::MedianReplyTime(facts).has_value());
    facts.replyTimes = {900us, 100us, 5000us, 300us, 200us};
    EXPECT_EQ(device::MedianReplyTime(facts), 300us);
    facts.replyTimes = {400us, 100us, 300us, 200us};
    EXPECT_EQ(device::MedianReplyTime(facts), 200us);
}

} // namespace
