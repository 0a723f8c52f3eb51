// User cabs to and from the fake unit: what it holds at the end after a send, a cab asked for
// with function 19 (renumbered when its header names the current cab slot), and the ways an
// exchange fails.
#include "device/CabSession.h"
#include "device/DeviceMessages.h"
#include "device/MidiTransport.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/SessionEnds.h"
#include "sysex/CabDump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace {

using device::CabStop;
using CabEnd = fake::t_session_end<CabStop>;
using fixtures::Bytes;
using PlaceKind = sysex::t_cab_place::Kind;
using namespace std::chrono_literals;

// A fake unit reporting the given model and holding count user cabs made for it.
fake::FakeUnitBehaviour WithCabs(int count, uint8_t model = 0x03) {
    fake::FakeUnitBehaviour unit;
    unit.model = model;
    unit.cabs = fake::HeldCabs(count, model);
    return unit;
}

// What one run leaves behind: the session's outcomes and progress, and the fake's state and
// received messages read after it stops.
struct CabRun {
    std::vector<device::t_cab_outcome> outcomes;
    std::map<int, Bytes> cabs; // what the fake holds at the end
    // What the fake holds in scratchpad 2 at the end.
    Bytes scratchpad2;
    // What the fake holds in its current cab slot at the end.
    Bytes currentSlot;
    // Every message the fake got, in order.
    std::vector<Bytes> received;
    std::vector<device::t_session_progress> progress;
};

// Runs `work` on a session over the fake's port, then stops the fake and takes what it holds.
CabRun RunOnFake(const fake::FakeUnitBehaviour& behaviour,
                 const std::function<void(device::CabSession&, CabRun&)>& work) {
    // The fake's state is read only after Stop, once the work has returned.
    CabRun run;
    fake::FakeUnit unit(behaviour);
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    // EXPECT and not ASSERT: gtest's ASSERT cannot be used in a function returning a value.
    EXPECT_EQ(opened.error, device::PortOpenError::None);
    device::MidiTransport port(std::move(opened.port));
    device::t_cab_options options;
    options.timeout = 400ms;
    options.silence = 400ms;
    device::t_session_hooks hooks;
    // Every progress report is kept, so tests can look at the last one.
    hooks.progress = [&run](const device::t_session_progress& p) { run.progress.push_back(p); };
    device::CabSession session(port, options, hooks);
    work(session, run);
    unit.Stop();
    run.cabs = unit.Cabs();
    run.scratchpad2 = unit.ScratchpadCab(2);
    run.currentSlot = unit.CurrentSlotCab();
    run.received = unit.Received();
    return run;
}

// For model 3, cab 6 goes as one byte, 0x05, counting from 0; for model 7, cab 134 is 133 = 1 ×
// 128 + 5, sent as 0x01 0x05. Cab 0 and cab 101 give no request for model 3, while model 6 takes
// 1024. Models 6 and 7 are one cab family, 3 and 7 are not.
TEST(CabRequest, NamesTheCabAsEachModelCountsIt) {
    EXPECT_EQ(device::CabRequest(3, 6),
              (Bytes{0xF0, 0x00, 0x01, 0x74, 0x03, 0x19, 0x05, 0x1A, 0xF7}));
    EXPECT_EQ(device::CabRequest(7, 134),
              (Bytes{0xF0, 0x00, 0x01, 0x74, 0x07, 0x19, 0x01, 0x05, 0x1F, 0xF7}));
    EXPECT_FALSE(device::CabRequest(3, 101));
    EXPECT_FALSE(device::CabRequest(3, 0));
    EXPECT_TRUE(device::CabRequest(6, 1024));
    EXPECT_TRUE(device::SameCabFamily(6, 7));
    EXPECT_FALSE(device::SameCabFamily(3, 7));
}

TEST(CabSession, SendStoresTheCabWhereItsHeaderSendsItEachMessageConfirmed) {
    const Bytes cab = *sysex::PlaceCab(fixtures::MakeCabDump("Room 4x12"), {PlaceKind::UserCab, 6});
    // The cab's header places it at user cab 6, and Send takes it from there.
    const CabRun run = RunOnFake(WithCabs(10), [&](device::CabSession& session, CabRun& r) {
        r.outcomes.push_back(session.Send(cab));
    });
    ASSERT_EQ(run.outcomes.size(), 1u);
    EXPECT_EQ(run.outcomes[0].stop, CabStop::None);
    EXPECT_EQ(run.cabs.at(6), cab);
    EXPECT_EQ(run.cabs.size(), 10u);
    // The model query, then the 66 messages and nothing more.
    EXPECT_EQ(run.received.size(), 67u);
    ASSERT_FALSE(run.progress.empty());
    // presetsDone counts messages here: 66, one for each message of the cab.
    EXPECT_EQ(run.progress.back().presetsDone, 66u);
}

TEST(CabSession, ScratchpadsAndTheCurrentCabSlotStoreNoUserCab) {
    const Bytes room = fixtures::MakeCabDump("Room");
    // A cab placed at scratchpad 2; "room" itself, unplaced, goes to the current cab slot.
    const Bytes scratch = *sysex::PlaceCab(room, {PlaceKind::Scratchpad, 2});
    const fake::FakeUnitBehaviour unit = WithCabs(3);
    const CabRun run = RunOnFake(unit, [&](device::CabSession& session, CabRun& r) {
        r.outcomes.push_back(session.Send(scratch));
        r.outcomes.push_back(session.Send(room));
    });
    EXPECT_EQ(run.outcomes[0].stop, CabStop::None);
    EXPECT_EQ(run.outcomes[1].stop, CabStop::None);
    EXPECT_EQ(run.scratchpad2, scratch);
    EXPECT_EQ(run.currentSlot, room);
    // Neither send changed any user cab.
    EXPECT_EQ(run.cabs, *unit.cabs);
    // One model query for both.
    EXPECT_EQ(run.received.size(), 1u + 2 * 66);
}

TEST(CabSession, ReceiveGivesTheCabNumberedForItsSlot) {
    struct ReceiveCase {
        const char* what;
        bool answersForCurrentSlot;
        uint8_t model;
        int cab;
    };
    // clang-format off
    const ReceiveCase cases[] = {
        {"its own slot",              false, 0x03, 6},
        {"the current cab slot",      true,  0x03, 6},
        {"an XL+ cab in bank 1",      false, 0x07, 134},
        {"an XL+ cab for the current", true, 0x07, 134},
    };
    // clang-format on
    for (const ReceiveCase& row : cases) {
        SCOPED_TRACE(row.what);
        // cab + 1 cabs are held, so the asked-for cab exists.
        fake::FakeUnitBehaviour unit = WithCabs(row.cab + 1, row.model);
        // When set, the fake's answer names the current cab slot instead of the cab asked for; the
        // received cab must still equal the held one, numbered for its own slot.
        unit.cabAnswerForCurrentSlot = row.answersForCurrentSlot;
        unit.noise = true;
        const CabRun run = RunOnFake(unit, [&](device::CabSession& session, CabRun& r) {
            r.outcomes.push_back(session.Receive(row.cab));
        });
        const device::t_cab_outcome& got = run.outcomes.at(0);
        EXPECT_EQ(got.stop, CabStop::None);
        EXPECT_EQ(got.bytes, unit.cabs->at(row.cab));
        EXPECT_EQ(sysex::CheckCab(got.bytes).fault, sysex::CabFault::None);
        // The fake holds what it held: asking changes nothing.
        EXPECT_EQ(run.cabs, *unit.cabs);
    }
}

TEST(CabSession, RealCabComesBackByteForByte) {
    if (!fixtures::RealDataDir())
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    // The test is skipped when the real dumps are absent.
    const Bytes real = fixtures::ReadFile(*fixtures::RealDataDir() / "other" / "FreakIR.syx");
    const CabRun run = RunOnFake(WithCabs(6), [&](device::CabSession& session, CabRun& r) {
        r.outcomes.push_back(session.Receive(6));
    });
    const Bytes& got = run.outcomes.at(0).bytes;
    ASSERT_EQ(got.size(), real.size());
    // Byte 6 holds 0x05 for cab 6, the same number byte CabRequest uses for it.
    EXPECT_EQ(got[6], 0x05);
    EXPECT_TRUE(sysex::SameCabApartFromPlace(got, real));
}

TEST(CabSession, FailsClearlyAndChangesNothing) {
    const Bytes cab = *sysex::PlaceCab(fixtures::MakeCabDump("Room"), {PlaceKind::UserCab, 2});
    // Each row starts from a fake holding four cabs and applies its own change to it.
    const auto unitThat = [](auto change) {
        fake::FakeUnitBehaviour unit = WithCabs(4);
        change(unit);
        return unit;
    };
    Bytes brokenFooter = cab;
    // The low bit of two bytes near the end is flipped, so the cab is no longer whole.
    brokenFooter[brokenFooter.size() - 4] ^= 0x01;
    brokenFooter[brokenFooter.size() - 2] ^= 0x01;
    struct FailCase {
        const char* what;
        fake::FakeUnitBehaviour unit;
        bool send;
        int cab;
        Bytes bytes;
        CabEnd stop;
        size_t messageIndex;
    };
    // clang-format off
    const FailCase cases[] = {
        {"no answer to 19",       unitThat([](auto& u) { u.cabRequestsIgnored = true; }), false, 2, {}, CabStop::NothingCame, 0},
        {"an empty slot",         unitThat([](auto&) {}),                                  false, 9, {}, CabStop::NothingCame, 0},
        {"past the model's cabs", unitThat([](auto&) {}),                                  false, 101, {}, CabStop::NoSuchCab, 0},
        {"no model answer",       unitThat([](auto& u) { u.model.reset(); }),             true,  0, cab, device::AskEnd::Unanswered, 0},
        {"an XL+ unit",           unitThat([](auto& u) { u.model = 0x07; }),              true,  0, cab, CabStop::OtherFamily, 0},
        {"error at message 10",   unitThat([](auto& u) { u.errorAtMessage = 10; }),       true,  0, cab, device::MessageEnd::UnitError, 10},
        {"no replies",            unitThat([](auto& u) { u.replies = false; }),           true,  0, cab, device::MessageEnd::Unreplied, 0},
        {"a cab not whole",       unitThat([](auto&) {}),                                  true,  0, brokenFooter, CabStop::NotWhole, 0},
        {"hang-up at the footer", unitThat([](auto& u) { u.hangUpAtMessage = 65; }),      true,  0, cab, device::MessageEnd::GoneWhileAwaiting, 65},
    };
    // clang-format on
    for (const FailCase& row : cases) {
        SCOPED_TRACE(row.what);
        const CabRun run = RunOnFake(row.unit, [&](device::CabSession& session, CabRun& r) {
            // Whatever the failure, no bytes come back and no held cab changes.
            r.outcomes.push_back(row.send ? session.Send(row.bytes) : session.Receive(row.cab));
        });
        const device::t_cab_outcome& got = run.outcomes.at(0);
        EXPECT_EQ(CabEnd::Of(got), row.stop);
        EXPECT_EQ(got.messageIndex, row.messageIndex);
        EXPECT_TRUE(got.bytes.empty());
        EXPECT_EQ(run.cabs, row.unit.cabs.value_or(std::map<int, Bytes>{}));
    }
}

TEST(CabSession, ACabCutOffIsNoCab) {
    fake::FakeUnitBehaviour unit = WithCabs(3);
    // The held cab lost its last message: the unit's answer stops before its footer.
    Bytes& held = (*unit.cabs)[3];
    // Dropping the footer's bytes leaves the held cab one message short.
    held.resize(held.size() - sysex::kCabFooterSize);
    const CabRun run = RunOnFake(unit, [&](device::CabSession& session, CabRun& r) {
        r.outcomes.push_back(session.Receive(3));
    });
    EXPECT_EQ(run.outcomes.at(0).stop, CabStop::CutOff);
    // 65 is the index of the last of the 66 messages, the footer that never came.
    EXPECT_EQ(run.outcomes.at(0).messageIndex, 65u);
}

} // namespace
