// The fake unit's memory, through the real sessions: what a send leaves in it and what a bank
// request gets from it. The tests of backups and compares rest on it, so it is checked itself.
#include "device/MidiPort.h"
#include "device/ReceiveSession.h"
#include "device/SendSession.h"
#include "device/SystemDataSession.h"
#include "support/FakeUnit.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

using fixtures::Bytes;
using namespace std::chrono_literals;

// Changes only the preset memory from the default behaviour; the memory is keyed by preset number,
// bank times 128 plus slot.
fake::FakeUnitBehaviour Remembering(std::map<int, Bytes> memory) {
    fake::FakeUnitBehaviour unit;
    unit.memory = std::move(memory);
    return unit;
}

// Each call opens its own port and send session, so two sends in a row are two separate sessions
// on the same fake unit. The 2 s timeout bounds a unit that stops answering.
device::t_send_outcome SendTo(fake::FakeUnit& unit, const Bytes& file,
                              std::optional<int> bank = std::nullopt) {
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    EXPECT_EQ(opened.error, device::PortOpenError::None);
    device::t_send_options options;
    options.timeout = 2000ms;
    options.targetBank = bank;
    device::SendSession session(opened.port, options);
    return session.Send(file);
}

// Like SendTo, each call opens its own port and receive session, then asks for one bank by index,
// 0 being A.
device::t_receive_outcome ReceiveFrom(fake::FakeUnit& unit, int bank) {
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    EXPECT_EQ(opened.error, device::PortOpenError::None);
    device::t_receive_options options;
    options.timeout = 2000ms;
    options.silence = 300ms;
    device::ReceiveSession session(opened.port, options);
    return session.ReceiveBank(bank);
}

// The expected bank is rebuilt from MadeUpMemory's naming, "Unit B%03d" numbered 128 plus slot.
// The received bytes must equal both that and HeldBank, so what a request returns and what the
// unit holds agree.
TEST(FakeUnitMemory, ABankRequestIsAnsweredWithWhatItHolds) {
    fake::FakeUnit unit(Remembering(fake::MadeUpMemory(3)));
    const device::t_receive_outcome received = ReceiveFrom(unit, 1);
    ASSERT_EQ(received.kind, device::ReceiveResult::Received);
    Bytes bankB;
    for (int slot = 0; slot < 128; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "Unit B%03d", slot);
        const Bytes preset = fake::NumberedPreset(name, 128 + slot);
        bankB.insert(bankB.end(), preset.begin(), preset.end());
    }
    EXPECT_EQ(received.bytes, bankB);
    EXPECT_EQ(unit.HeldBank(1), bankB);
    // Made-up presets carry their own names and numbers, so two banks never look alike.
    EXPECT_NE(unit.HeldBank(0), unit.HeldBank(1));
    EXPECT_EQ(unit.Memory().at(128 + 5), fake::NumberedPreset("Unit B005", 128 + 5));
}

// "Mine" goes to 2 * 128 + 9, slot C009, and replaces only that entry. Its neighbour C008 keeps
// its made-up preset, and the map still holds 384 entries. The edit buffer preset is accepted as
// sent but never stored.
TEST(FakeUnitMemory, WholePresetsReceivedAreStoredAtTheirNumbers) {
    fake::FakeUnit unit(Remembering(fake::MadeUpMemory(3)));
    const Bytes mine = fake::NumberedPreset("Mine", 2 * 128 + 9);
    const Bytes trial = fake::NumberedPreset("Trial", 0x7F * 128); // the edit buffer
    ASSERT_EQ(SendTo(unit, mine).kind, device::SendResult::Sent);
    ASSERT_EQ(SendTo(unit, trial).kind, device::SendResult::Sent);
    const std::map<int, Bytes> held = unit.Memory();
    EXPECT_EQ(held.size(), 3u * 128);
    EXPECT_EQ(held.at(2 * 128 + 9), mine);
    EXPECT_EQ(held.at(2 * 128 + 8), fake::NumberedPreset("Unit C008", 2 * 128 + 8));
    EXPECT_EQ(held.count(0x7F * 128), 0u);
}

// errorAtMessage = 3 makes the unit refuse part way through the send. Preset 7 must still be the
// made-up one, so a half-received preset never overwrites memory.
TEST(FakeUnitMemory, APresetRefusedPartWayIsNotStored) {
    fake::FakeUnitBehaviour behaviour = Remembering(fake::MadeUpMemory(1));
    behaviour.errorAtMessage = 3;
    fake::FakeUnit unit(behaviour);
    const Bytes mine = fake::NumberedPreset("Mine", 7);
    EXPECT_NE(SendTo(unit, mine).kind, device::SendResult::Sent);
    EXPECT_EQ(unit.Memory().at(7), fake::NumberedPreset("Unit A007", 7));
}

// After the system slots are sent, the unit must hold them exactly and return them whole on
// request, while its preset memory stays untouched.
TEST(FakeUnitMemory, SystemSlotsReceivedReplaceTheirOwnAndAnswerTheRequest) {
    fake::FakeUnitBehaviour behaviour = Remembering(fake::MadeUpMemory(1));
    behaviour.systemData = fake::MadeUpSystemData();
    fake::FakeUnit unit(behaviour);
    // Slot 5 of the system data changed, sent as the unit sends it: numbered 03 05.
    std::vector<Bytes> slots = fake::PresetsOf(behaviour.systemData);
    slots[5] = fake::NumberedPreset("Changed", 384 + 5);
    const Bytes sent = fixtures::Concat(slots);
    {
        device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
        ASSERT_EQ(opened.error, device::PortOpenError::None);
        device::t_system_send_options options;
        options.timeout = 2000ms;
        device::SystemDataSession session(opened.port, options);
        ASSERT_EQ(session.Send(sent).kind, device::SystemSendResult::Sent);
    }
    EXPECT_EQ(unit.SystemData(), sent);
    EXPECT_EQ(unit.Memory(), fake::MadeUpMemory(1)) << "a system slot is no preset of bank D";
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    ASSERT_EQ(opened.error, device::PortOpenError::None);
    device::t_receive_options options;
    options.timeout = 2000ms;
    options.silence = 300ms;
    device::ReceiveSession session(opened.port, options);
    const device::t_receive_outcome received = session.ReceiveSystemData();
    ASSERT_EQ(received.kind, device::ReceiveResult::Received);
    EXPECT_TRUE(received.bytes == sent);
}

} // namespace
