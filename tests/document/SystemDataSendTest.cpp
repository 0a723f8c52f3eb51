// The system data sent back through the document's workflow: the sentence the user reads, and
// what the fake unit holds at the end.
#include "document/DeviceWorkflows.h"

#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using fixtures::Bytes;
using fixtures::ToQString;
using Kind = DeviceOutcome::Kind;
using namespace std::chrono_literals;

// Four messages of function 7A, a message a line, their check bytes as written.
// clang-format off
const Bytes kSystemData{
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x00, 0x11, 0x22, 0x4F, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x01, 0x11, 0x22, 0x4E, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x02, 0x11, 0x22, 0x4D, 0xF7,
    0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x03, 0x11, 0x22, 0x4C, 0xF7,
};
// clang-format on
const Bytes kHeldBefore{0xF0, 0x00, 0x01, 0x74, 0x03, 0x7D, 0x05, 0x7E, 0xF7};

// Each case sends a file to a fake unit, then checks the outcome's kind and message and the system
// data the fake holds afterward.
TEST(SystemDataSend, TellsWhatTheUnitConfirmedAndHoldsOnlyThat) {
    struct t_case {
        const char* name;
        std::optional<uint8_t> model;
        bool replies;
        // Zero-based index of the message the fake answers with an error: 2 means message 3 of 4.
        std::optional<size_t> errorAt;
        Bytes file;
        Kind kind;
        const char* message;
        Bytes held;
    };
    // Each message is 11 bytes long, so 22 bytes are the first two and 11 bytes are the first one.
    const Bytes firstTwo(kSystemData.begin(), kSystemData.begin() + 22);
    const Bytes firstOne(kSystemData.begin(), kSystemData.begin() + 11);
    // clang-format off
    const t_case cases[] = {
        {"confirmed",   3, true,  {}, kSystemData, Kind::Done,
         "The system data was sent: the unit confirmed all 4 messages.", kSystemData},
        {"no_reply",    3, false, {}, kSystemData, Kind::Timeout,
         "The unit did not confirm message 1 of 4 of the system data within 300 ms. 0 messages "
         "of 4 were sent before it stopped.", firstOne},
        {"error_reply", 3, true,  2,  kSystemData, Kind::UnitError,
         "The unit answered error 05 (understood but not done) to message 3 of 4 of the system "
         "data. 2 messages of 4 were sent before it stopped.", firstTwo},
        {"other_model", 6, true,  {}, kSystemData, Kind::ModelMismatch,
         "The file is for Axe-Fx II, but the unit is Axe-Fx II XL. Nothing was sent.", kHeldBefore},
        {"a_preset",    3, true,  {}, fake::NumberedPreset("Solo", 5), Kind::NotADump,
         "The file holds presets, not system data: message 1 (function 77) is part of a preset. "
         "Send it as a preset or bank instead. Nothing was sent.", kHeldBefore},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::TempDir dir;
        const auto file = dir.Path() / "system.syx";
        fixtures::WriteFile(file, c.file);
        fake::FakeUnitBehaviour behaviour;
        behaviour.model = c.model;
        behaviour.replies = c.replies;
        behaviour.errorAtMessage = c.errorAt;
        // The fake starts with no presets in memory and holds kHeldBefore as system data, so any
        // case that sends nothing still shows kHeldBefore at the end.
        behaviour.memory = std::map<int, Bytes>{};
        behaviour.systemData = kHeldBefore;
        ScriptedUiServices services;
        DeviceOutcome outcome;
        Bytes held;
        {
            fake::FakeUnit unit(behaviour);
            DeviceWorkflows workflows(services);
            SendRequest request;
            request.file = ToQString(file);
            request.port = QString::fromStdString(unit.PortPath());
            request.timeoutMs = 300;
            outcome = workflows.SendSystemData(request);
            std::this_thread::sleep_for(50ms); // what was written reaches the fake
            // Stopping the unit before reading what it holds fixes that value for the comparison.
            unit.Stop();
            held = unit.SystemData();
        }
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.message.toStdString(), c.message);
        EXPECT_EQ(outcome.path, ToQString(file));
        EXPECT_EQ(held, c.held);
        EXPECT_TRUE(services.events.empty()) << "a device workflow never shows anything itself";
    }
}

// Neither the file nor the port exists, and the file's error is the one reported, which shows the
// file is read before any port is opened.
TEST(SystemDataSend, AFileThatCannotBeReadIsToldBeforeAnyPort) {
    const fixtures::TempDir dir;
    ScriptedUiServices services;
    DeviceWorkflows workflows(services);
    SendRequest request;
    request.file = ToQString(dir.Path() / "none.syx");
    request.port = ToQString(dir.Path() / "midiC9D9"); // no such port: it would say so first
    const DeviceOutcome outcome = workflows.SendSystemData(request);
    EXPECT_EQ(outcome.kind, Kind::CouldNotRead) << outcome.message.toStdString();
    // Even a failure to read ends by saying nothing was sent.
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("Nothing was sent.")));
}

} // namespace
