// The system data sent back through the document's workflow: the sentence the user reads, and
// what the fake unit holds at the end.
#include "unit/DeviceWorkflows.h"

#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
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

// The system data as the unit sends it: 128 slots numbered 03 00 .. 03 7F, "Global 000" ...
const Bytes kSystemData = fake::MadeUpSystemData();

// What the unit held before: the same slots under other names.
Bytes HeldBeforeSlots() {
    // Builds a before-image of 128 presets, so any send that changed nothing leaves the fake
    // holding exactly these bytes.
    Bytes held;
    for (int slot = 0; slot < 128; ++slot) {
        // Numbers 384 + slot, that is 3×128 + slot, give the same 03 xx slot numbers the system
        // data uses (slot 5 gives 389, which is 03 05). Only the names differ, so comparing the
        // held bytes tells the two images apart.
        const Bytes preset = fake::NumberedPreset("Before " + std::to_string(slot), 384 + slot);
        held.insert(held.end(), preset.begin(), preset.end());
    }
    return held;
}
const Bytes kHeldBefore = HeldBeforeSlots();

// A cab as the unit sends one: the real FreakIR.syx where the real dumps are.
Bytes CabDump() {
    // Uses the real cab file when a real data directory is configured and otherwise a generated
    // cab dump, so the test runs either way.
    if (const std::optional<std::filesystem::path> real = fixtures::RealDataDir())
        return fixtures::ReadFile(*real / "other" / "FreakIR.syx");
    return fixtures::MakeCabDump("freakkitchen");
}

TEST(SystemDataSend, TellsWhatTheUnitConfirmedAndHoldsOnlyThat) {
    // Each row sets how the fake unit behaves and which file is sent, then gives the outcome kind,
    // a phrase the message must contain, and the system data the fake must hold afterwards.
    struct t_case {
        const char* name;
        std::optional<uint8_t> model;
        bool replies;
        // errorAt is zero-based: 2 makes the fake reject the third message, which the user reads
        // as message 3 of 4352.
        std::optional<size_t> errorAt;
        Bytes file;
        // For files that are not a system dump, the message names what they hold:
        // NumberedPreset("Solo", 5) is one preset for A005, NumberedBank(2) is 128 presets
        // starting at C000, and cutting the last 6487 bytes leaves 127 of 128 slots.
        Kind kind;
        const char* messageHolds; // the counts, slot or model that only the words carry
        // Every case but confirmed expects kHeldBefore: a timeout, an error reply at message 3, a
        // wrong model or a file that is not a full system dump must leave the fake's system data
        // as it was.
        Bytes held;
    };
    // clang-format off
    const t_case cases[] = {
        {"confirmed",   3, true,  {}, kSystemData, Kind::Done,          "all 4352 messages", kSystemData},
        {"no_reply",    3, false, {}, kSystemData, Kind::Timeout,       "message 1 of 4352", kHeldBefore},
        {"error_reply", 3, true,  2,  kSystemData, Kind::UnitError,     "message 3 of 4352", kHeldBefore},
        {"other_model", 6, true,  {}, kSystemData, Kind::ModelMismatch, "Axe-Fx II XL",      kHeldBefore},
        {"a_preset",    3, true,  {}, fake::NumberedPreset("Solo", 5), Kind::NotADump, "1 presets, the first for A005", kHeldBefore},
        {"a_bank",      3, true,  {}, fake::NumberedBank(2),           Kind::NotADump, "128 presets, the first for C000", kHeldBefore},
        {"short",       3, true,  {}, Bytes(kSystemData.begin(), kSystemData.end() - 6487), Kind::NotADump, "holds 127 of its 128 slots", kHeldBefore},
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
        // The fake starts with no presets and with the before-image as its system data, so only
        // the send can change what it holds.
        behaviour.memory = std::map<int, Bytes>{};
        behaviour.systemData = kHeldBefore;
        ScriptedUiServices services;
        DeviceOutcome outcome;
        Bytes held;
        {
            // The fake and the workflow live only inside this block, so each case gets a fresh
            // unit.
            fake::FakeUnit unit(behaviour);
            DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
            SendRequest request;
            request.file = ToQString(file);
            request.reach.port = QString::fromStdString(unit.PortPath());
            // A short timeout keeps the no_reply case quick. The outcome then reports message 1 as
            // unanswered.
            request.reach.timeout = std::chrono::milliseconds(300);
            outcome = workflows.SendSystemData(request);
            // Every message went confirmed or its reply was waited for: the fake has it.
            unit.Stop();
            held = unit.SystemData();
        }
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(c.messageHolds)))
            << outcome.message.toStdString();
        // The outcome carries the sent file's path in every case, failures included.
        EXPECT_EQ(outcome.path, ToQString(file));
        EXPECT_EQ(held, c.held);
        EXPECT_TRUE(services.events.empty()) << "a device workflow never shows anything itself";
    }
}

TEST(SystemDataSend, ACabNamedSystemSyxIsRefusedForWhatItIsWithNothingSent) {
    const fixtures::TempDir dir;
    const auto file = dir.Path() / "system.syx";
    // The file is named system.syx but holds a cab dump, so the workflow must judge it by its
    // content and not by its name.
    fixtures::WriteFile(file, CabDump());
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = std::map<int, Bytes>{};
    behaviour.systemData = kHeldBefore;
    fake::FakeUnit unit(behaviour);
    ScriptedUiServices services;
    DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
    SendRequest request;
    request.file = ToQString(file);
    request.reach.port = QString::fromStdString(unit.PortPath());
    const DeviceOutcome outcome = workflows.SendSystemData(request);
    EXPECT_EQ(outcome.kind, Kind::NotADump);
    EXPECT_TRUE(outcome.message.startsWith(
        QStringLiteral("The file is no system dump: It is a cab (IR) dump, \"")))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("Nothing was sent.")));
    unit.Stop();
    EXPECT_TRUE(unit.Received().empty()) << "the port was opened for a file that cannot go";
    EXPECT_EQ(unit.SystemData(), kHeldBefore);
}

TEST(SystemDataSend, AFileThatCannotBeReadIsToldBeforeAnyPort) {
    const fixtures::TempDir dir;
    ScriptedUiServices services;
    DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
    SendRequest request;
    request.file = ToQString(dir.Path() / "none.syx");
    request.reach.port = ToQString(dir.Path() / "midiC9D9"); // no such port: it would say so first
    const DeviceOutcome outcome = workflows.SendSystemData(request);
    // CouldNotRead rather than a port failure shows that the file is read before the missing port
    // is tried.
    EXPECT_EQ(outcome.kind, Kind::CouldNotRead) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("Nothing was sent.")));
}

} // namespace
