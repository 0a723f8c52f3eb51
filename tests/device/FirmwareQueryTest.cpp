// The firmware version asked of the fake unit on a port of its own: the model query first, the
// short request, once more with 08 00 00 after a refusal, and a unit that tells nothing.
#include "device/FirmwareQuery.h"
#include "device/DeviceMessages.h"
#include "device/MidiTransport.h"
#include "support/FakeUnit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

using fake::Bytes;
using namespace std::chrono_literals;

// These are the exact messages the query is expected to write to a model 0x03 unit, compared
// against what the fake unit records.
const Bytes kModelQuery(device::kModelQuery.begin(), device::kModelQuery.end());
const Bytes kShortRequest{0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x0E, 0xF7};
const Bytes kZerosRequest{0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x00, 0x00, 0x0E, 0xF7};
// What the maker's editor sends as it leaves: the session that asked 08 ends so.
const Bytes kSessionEnd{0xF0, 0x00, 0x01, 0x74, 0x03, 0x42, 0x44, 0xF7};

// Each row sets how the fake unit behaves: its model answer, its firmware bytes, whether it wants
// the 00 00 form, whether it replies and whether it answers the session end. A unit wanting zeros
// gets the short request first and the zeros request after, and askedWithZeros turns true. An
// unanswered model query stops everything after it. An unanswered session end leaves replyCode
// empty but still ends Answered.
TEST(FirmwareQuery, TellsTheVersionAsTheUnitAnswersOrWhyNot) {
    struct t_case {
        const char* name;
        std::optional<uint8_t> model;
        std::optional<std::pair<uint8_t, uint8_t>> firmware;
        bool wantsZeros;
        bool replies;
        device::AskEnd end;
        std::optional<int> major;
        std::optional<int> minor;
        bool askedWithZeros;
        std::vector<Bytes> asked;
        bool answersSessionEnd;
        std::optional<uint8_t> sessionEndReply;
    };
    const std::pair<uint8_t, uint8_t> v1004{10, 4};
    // clang-format off
    const t_case cases[] = {
        {"short_request_answered", 3, v1004,           false, true,  device::AskEnd::Answered  , 10, 4,   false, {kModelQuery, kShortRequest, kSessionEnd}, true, 0x00},
        {"wants_zeros",            3, std::pair{uint8_t{18}, uint8_t{0}},
                                                       true,  true,  device::AskEnd::Answered  , 18, 0,   true,  {kModelQuery, kShortRequest, kZerosRequest, kSessionEnd}, true, 0x00},
        {"42_unanswered",          3, v1004,           false, true,  device::AskEnd::Answered  , 10, 4,   false, {kModelQuery, kShortRequest, kSessionEnd}, false, {}},
        {"never_answers",          3, std::nullopt,    false, false, device::AskEnd::Unanswered, {}, {},  false, {kModelQuery, kShortRequest, kSessionEnd}, true, {}},
        {"no_model_answer",        {}, v1004,          false, false, device::AskEnd::Unanswered, {}, {},  false, {kModelQuery}, true, {}},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeUnitBehaviour behaviour;
        behaviour.model = c.model;
        behaviour.firmware = c.firmware;
        behaviour.firmwareWantsZeros = c.wantsZeros;
        behaviour.replies = c.replies;
        behaviour.answersSessionEnd = c.answersSessionEnd;
        fake::FakeUnit unit(behaviour);
        device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
        ASSERT_EQ(opened.error, device::PortOpenError::None);
        device::MidiTransport port(std::move(opened.port));
        const device::t_firmware_answer answer = device::AskFirmwareVersion(port, 300ms);
        // The unit is stopped before its record of received messages is compared with the expected
        // list.
        unit.Stop();
        EXPECT_EQ(answer.end, c.end);
        EXPECT_EQ(answer.version.has_value(), c.major.has_value());
        if (answer.version && c.major) {
            EXPECT_EQ(answer.version->major, *c.major);
            EXPECT_EQ(answer.version->minor, *c.minor);
        }
        EXPECT_EQ(answer.askedWithZeros, c.askedWithZeros);
        // No row has the unit refuse, so refusedWith stays empty in every case.
        EXPECT_FALSE(answer.refusedWith.has_value());
        EXPECT_EQ(answer.model.has_value(), c.model.has_value());
        // Unanswered by the unit, or the model query unanswered before any request.
        EXPECT_EQ(answer.NoModel(), !c.model.has_value());
        EXPECT_EQ(unit.Received(), c.asked);
        // Only the row whose model query went unanswered ends without the session end, so asked
        // follows from the last message written.
        EXPECT_EQ(answer.sessionEnd.asked, c.asked.back() == kSessionEnd);
        EXPECT_EQ(answer.sessionEnd.replyCode, c.sessionEndReply);
    }
}

// The unit never replies, so only the always-true cancel hook can end the wait. It must do so well
// inside the 5000 ms timeout, and the 2000 ms bound checks that.
TEST(FirmwareQuery, AStopOnRequestEndsTheWait) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.replies = false;
    fake::FakeUnit unit(behaviour);
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    ASSERT_EQ(opened.error, device::PortOpenError::None);
    device::MidiTransport port(std::move(opened.port));
    device::t_session_hooks hooks;
    hooks.cancelRequested = [] { return true; };
    const auto start = std::chrono::steady_clock::now();
    const device::t_firmware_answer answer = device::AskFirmwareVersion(port, 5000ms, hooks);
    EXPECT_EQ(answer.end, device::AskEnd::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
}

} // namespace
