// A dump file compared with the fake unit's memory and with another file: which slots differ,
// by bytes and never by names, and that a comparison leaves the unit as it was.
#include "unit/UnitCompare.h"

#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace {

using fixtures::Bytes;
using fixtures::ToQString;
using Kind = DeviceOutcome::Kind;
using namespace std::chrono_literals;

constexpr int kB = 128; // the first preset number of bank B

// The preset with the lowest bit of two values of its second data block turned over: other
// bytes under the same name, and a footer that still fits, as the XOR of all values stays.
Bytes WithOtherSound(Bytes preset) {
    constexpr size_t kSecondBlockValues = 12 + 202 + 8;
    preset[kSecondBlockValues] ^= 1;
    preset[kSecondBlockValues + 3] ^= 1;
    fake::RecheckMessages(preset);
    return preset;
}

// The preset renumbered for another slot, every check byte written afresh.
Bytes MovedTo(Bytes preset, int number) {
    preset[6] = static_cast<uint8_t>(number / 128);
    preset[7] = static_cast<uint8_t>(number % 128);
    fake::RecheckMessages(preset);
    return preset;
}

Bytes Join(const std::map<int, Bytes>& presets, int from, int to) {
    Bytes joined;
    for (int number = from; number < to; ++number)
        joined.insert(joined.end(), presets.at(number).begin(), presets.at(number).end());
    return joined;
}

fake::FakeUnitBehaviour Holding(std::map<int, Bytes> memory, uint8_t model = 0x03) {
    fake::FakeUnitBehaviour unit;
    unit.model = model;
    unit.memory = std::move(memory);
    return unit;
}

// The banks the unit was asked for, in order.
std::vector<int> BanksAsked(const fake::FakeUnit& unit) {
    std::vector<int> banks;
    for (const Bytes& message : unit.Received()) {
        if (message.size() > 6 && message[5] == 0x1C)
            banks.push_back(message[6]);
    }
    return banks;
}

CompareRequest WithUnitAt(const std::filesystem::path& file, const std::string& port) {
    CompareRequest request;
    request.file = ToQString(file);
    request.reach.port = QString::fromStdString(port);
    request.reach.timeout = std::chrono::milliseconds(1000);
    request.reach.silence = std::chrono::milliseconds(300);
    return request;
}

TEST(UnitCompare, TellsTheSlotsWhoseBytesDifferFromTheUnits) {
    // The unit holds banks A to C; at B020 a preset it had at B007 and the user moved there.
    std::map<int, Bytes> memory = fake::MadeUpMemory(3);
    memory[kB + 20] = MovedTo(fake::NumberedPreset("Moved Lead", kB + 7), kB + 20);
    // The file: the unit's bank B with B005 renamed, B010 another sound under its name, B127
    // another preset; the moved preset at B020, numbered for it in the file; and C000 as held.
    std::map<int, Bytes> file = memory;
    file[kB + 5] = fake::NumberedPreset("New B005", kB + 5);
    file[kB + 10] = WithOtherSound(memory[kB + 10]);
    file[kB + 20] = fake::NumberedPreset("Moved Lead", kB + 20);
    file[kB + 127] = fake::NumberedPreset("Other", kB + 127);
    const fixtures::TempDir dir;
    const auto path = dir.Path() / "bank-B.syx";
    fixtures::WriteFile(path, fixtures::Concat({Join(file, kB, 2 * kB), memory[2 * kB]}));

    fake::FakeUnit unit(Holding(memory));
    ScriptedUiServices services;
    const CompareOutcome outcome =
        UnitCompare(services, fixtures::MarkedAdvice()).Compare(WithUnitAt(path, unit.PortPath()));
    EXPECT_TRUE(unit.WaitUntilAllTaken());
    unit.Stop();

    ASSERT_FALSE(outcome.failure) << outcome.failure->message.toStdString();
    ASSERT_EQ(outcome.rows.size(), 129u);
    std::vector<int> differing;
    for (const SlotComparison& row : outcome.rows) {
        EXPECT_TRUE(row.held);
        if (!row.same)
            differing.push_back(row.number);
    }
    EXPECT_EQ(differing, (std::vector<int>{kB + 5, kB + 10, kB + 127}));
    const SlotComparison& renamed = outcome.rows[5];
    EXPECT_EQ(renamed.number, kB + 5);
    EXPECT_EQ(renamed.presetIndex, 5u);
    EXPECT_EQ(renamed.heldName, "Unit B005");
    EXPECT_EQ(renamed.fileName, "New B005");
    EXPECT_EQ(outcome.rows[10].heldName, "Unit B010");
    EXPECT_EQ(outcome.rows[10].fileName, "Unit B010");
    EXPECT_TRUE(outcome.rows[20].same);
    EXPECT_EQ(outcome.rows[20].heldName, "Moved Lead");
    EXPECT_EQ(outcome.rows[128].number, 2 * kB);
    EXPECT_TRUE(outcome.rows[128].same);
    EXPECT_FALSE(outcome.editBufferLeftOut);
    EXPECT_EQ(outcome.unitModel, std::optional<uint8_t>(0x03));

    // Only the banks the file writes into were read, and nothing was written to the unit.
    EXPECT_EQ(outcome.banksRead, (std::vector<int>{1, 2}));
    EXPECT_EQ(BanksAsked(unit), (std::vector<int>{1, 2}));
    EXPECT_TRUE(unit.DumpReceived().empty());
    EXPECT_EQ(unit.Memory(), memory);
    // Progress counts both banks' presets as one piece of work.
    ASSERT_FALSE(services.progress.empty());
    EXPECT_EQ(services.progress.back().done, 256);
    EXPECT_EQ(services.progress.back().total, 256);
}

// A bank file sent into another bank is compared where it would go: bank C's presets against
// what bank A holds, and only bank A asked for.
TEST(UnitCompare, ABankFileIsComparedWithTheBankItWouldGoInto) {
    const std::map<int, Bytes> memory = fake::MadeUpMemory(3);
    std::map<int, Bytes> file;
    for (int slot = 0; slot < 3; ++slot)
        file[2 * kB + slot] = MovedTo(memory.at(slot), 2 * kB + slot);
    file[2 * kB + 1] = fake::NumberedPreset("New", 2 * kB + 1);
    const fixtures::TempDir dir;
    const auto path = dir.Path() / "bank-C.syx";
    fixtures::WriteFile(path, Join(file, 2 * kB, 2 * kB + 3));

    fake::FakeUnit unit(Holding(memory));
    ScriptedUiServices services;
    CompareRequest request = WithUnitAt(path, unit.PortPath());
    request.bankIndex = 0;
    const CompareOutcome outcome = UnitCompare(services, fixtures::MarkedAdvice()).Compare(request);
    EXPECT_TRUE(unit.WaitUntilAllTaken());
    unit.Stop();

    ASSERT_FALSE(outcome.failure) << outcome.failure->message.toStdString();
    ASSERT_EQ(outcome.rows.size(), 3u);
    EXPECT_EQ(outcome.rows[0].number, 0);
    EXPECT_TRUE(outcome.rows[0].same);
    EXPECT_EQ(outcome.rows[1].number, 1);
    EXPECT_FALSE(outcome.rows[1].same);
    EXPECT_EQ(outcome.rows[1].heldName, "Unit A001");
    EXPECT_TRUE(outcome.rows[2].same);
    EXPECT_EQ(BanksAsked(unit), (std::vector<int>{0}));
}

TEST(UnitCompare, AnotherFileHoldsTheSlotsItHolds) {
    const fixtures::TempDir dir;
    const auto path = dir.Path() / "mine.syx";
    const auto other = dir.Path() / "other.syx";
    const Bytes lead = fake::NumberedPreset("Lead", 1);
    // The edit buffer's preset first; B005 is not in the other file at all.
    fixtures::WriteFile(path, fixtures::Concat({fake::NumberedPreset("Scratch", 127 * 128),
                                                fake::NumberedPreset("Clean", 0), lead,
                                                fake::NumberedPreset("Crunch", kB + 5)}));
    // The same presets at A000 (numbered there) and A001 under another name; A002 not asked.
    fixtures::WriteFile(other, fixtures::Concat({fake::NumberedPreset("Clean", 0),
                                                 fake::NumberedPreset("Lead 2", 1),
                                                 fake::NumberedPreset("Spare", 2)}));
    ScriptedUiServices services;
    CompareRequest request;
    request.file = ToQString(path);
    request.other = ToQString(other);
    const CompareOutcome outcome = UnitCompare(services, fixtures::MarkedAdvice()).Compare(request);

    ASSERT_FALSE(outcome.failure) << outcome.failure->message.toStdString();
    EXPECT_EQ(outcome.editBufferLeftOut, std::optional<size_t>(0));
    ASSERT_EQ(outcome.rows.size(), 3u);
    EXPECT_EQ(outcome.rows[0].number, 0);
    EXPECT_EQ(outcome.rows[0].presetIndex, 1u);
    EXPECT_TRUE(outcome.rows[0].same);
    EXPECT_EQ(outcome.rows[1].heldName, "Lead 2");
    EXPECT_FALSE(outcome.rows[1].same);
    EXPECT_EQ(outcome.rows[2].number, kB + 5);
    EXPECT_FALSE(outcome.rows[2].held);
    EXPECT_FALSE(outcome.rows[2].same);
    EXPECT_EQ(outcome.rows[2].heldName, "");
    EXPECT_TRUE(outcome.banksRead.empty());
}

struct RefusalCase {
    const char* name;
    Bytes file;        // empty: no file at all
    Bytes other;       // compared with this file instead of the unit when not empty
    uint8_t unitModel; // the fake's model; its memory holds bank A of that model
    bool noPort;       // the port named does not exist
    Kind kind;
    const char* messageHolds;
    std::vector<int> banksAsked;
};

TEST(UnitCompare, RefusesWhatItCannotCompare) {
    const Bytes clean = fake::NumberedPreset("Clean", 0);
    // clang-format off
    const RefusalCase cases[] = {
        {"no_file",           {},                                         {}, 3, false, Kind::CouldNotRead,  "Could not read ",                                      {}},
        {"not_a_dump",        {'h', 'i'},                                 {}, 3, false, Kind::NotADump,      " is no preset or bank the unit takes: ",               {}},
        {"two_for_one_slot",  fixtures::Concat({clean, clean}),           {}, 3, false, Kind::NotADump,      "The presets at places 1 and 2 of ",                    {}},
        {"only_edit_buffer",  fake::NumberedPreset("Scratch", 127 * 128), {}, 3, false, Kind::NotADump,      " holds only a preset for the edit buffer, which nothing reads back: there is nothing to compare.", {}},
        {"no_port",           clean,                                      {}, 3, true,  Kind::NoPort,        "There is no MIDI port at ",                            {}},
        {"unit_of_xl",        clean,                                      {}, 6, false, Kind::ModelMismatch, " is for Axe-Fx II, but the unit is Axe-Fx II XL; nothing was compared.", {0}},
        {"bank_not_held",     fake::NumberedPreset("B", kB),              {}, 3, false, Kind::NoAnswer,      "Bank B could not be read from the unit: ",             {1}},
        {"other_of_xl",       clean, fake::NumberedPreset("Clean", 0, 6, 64),  3, false, Kind::ModelMismatch, " is for Axe-Fx II, but ",                        {}},
        {"other_no_dump",     clean,                                      {'h', 'i'}, 3, false, Kind::NotADump, "other.syx is no preset or bank the unit takes: ",  {}},
    };
    // clang-format on
    for (const RefusalCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        const auto path = dir.Path() / "mine.syx";
        if (!row.file.empty())
            fixtures::WriteFile(path, row.file);
        const std::map<int, Bytes> memory =
            fake::MadeUpMemory(1, row.unitModel, row.unitModel == 3 ? 32 : 64);
        fake::FakeUnit unit(Holding(memory, row.unitModel));
        CompareRequest request =
            WithUnitAt(path, row.noPort ? (dir.Path() / "midiC9D9").string() : unit.PortPath());
        if (!row.other.empty()) {
            fixtures::WriteFile(dir.Path() / "other.syx", row.other);
            request.other = ToQString(dir.Path() / "other.syx");
        }
        ScriptedUiServices services;
        const CompareOutcome outcome =
            UnitCompare(services, fixtures::MarkedAdvice()).Compare(request);
        EXPECT_TRUE(unit.WaitUntilAllTaken());
        unit.Stop();

        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->kind, row.kind) << outcome.failure->message.toStdString();
        EXPECT_TRUE(outcome.failure->message.contains(QString::fromLatin1(row.messageHolds)))
            << outcome.failure->message.toStdString();
        EXPECT_TRUE(outcome.rows.empty());
        EXPECT_EQ(BanksAsked(unit), row.banksAsked);
        EXPECT_TRUE(unit.DumpReceived().empty());
        EXPECT_EQ(unit.Memory(), memory);
    }
}

} // namespace
