// Files of the XL sent to an XL+ and the other way: refused as of another model unless the send
// may rewrite them, and then stored by the unit as presets of its own model. Each case checks
// what the fake unit holds at the end, what it received, what was kept and the file on disk.
#include "unit/DeviceWorkflows.h"

#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"

#include "device/DeviceMessages.h"
#include "sysex/DumpFormat.h"
#include "sysex/SysexMessages.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <map>
#include <string>

namespace {

using fixtures::Bytes;
using fixtures::ToQString;
using Kind = DeviceOutcome::Kind;

constexpr uint8_t kXl = sysex::kModelXl;
constexpr uint8_t kXlPlus = sysex::kModelXlPlus;
constexpr int kMessagesAPreset = 66;

// A preset of the XL or the XL+ numbered for its slot (7F 00 the edit buffer), header bytes
// 8-9 00 20 on both: the one layout the two share.
Bytes XlPreset(const std::string& name, uint8_t model, int number) {
    fixtures::PresetShape shape = fixtures::XlPreset(name, model);
    shape.bankIndex = static_cast<uint8_t>(number / 128);
    shape.presetNumber = static_cast<uint8_t>(number % 128);
    shape.headerTail = 0x20;
    return fixtures::MakePreset(shape);
}

// Three presets for bank A's slots 0, 7 and 100.
Bytes ThreePresets(uint8_t model) {
    return fixtures::Concat(
        {XlPreset("Clean", model, 0), XlPreset("Crunch", model, 7), XlPreset("Lead", model, 100)});
}

fake::FakeUnitBehaviour UnitOf(uint8_t model) {
    fake::FakeUnitBehaviour unit;
    unit.model = model;
    unit.memory = fake::MadeUpMemory(1, model, 64);
    return unit;
}

SendRequest RequestFor(const std::filesystem::path& file, const fake::FakeUnit& unit,
                       const std::filesystem::path& keep) {
    SendRequest request;
    request.file = ToQString(file);
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.keepFolder = ToQString(keep);
    // Bounds, not waits: a bank read ends once its 128 presets came; a busy machine may pause
    // the fake longer than the unit would.
    request.reach.timeout = std::chrono::milliseconds(5000);
    request.reach.silence = std::chrono::milliseconds(3000);
    return request;
}

// Every dump message the fake received is of the model, with a right check byte.
void ExpectAllOfModel(const Bytes& received, uint8_t model) {
    const sysex::t_message_split split = sysex::SplitMessages(received);
    ASSERT_EQ(split.error, sysex::MessageSplitError::None);
    for (const std::span<const uint8_t> message : split.messages) {
        EXPECT_EQ(message[sysex::kModelByteOffset], model);
        EXPECT_TRUE(sysex::HasRightCheckByte(message));
    }
}

TEST(ConvertedSend, RewritesTheFileForTheUnitsModelAndTheUnitStoresIt) {
    struct Case {
        const char* what;
        uint8_t fileModel;
        uint8_t unitModel;
        bool keep;
    };
    // clang-format off
    const Case cases[] = {
        {"XL to XL+, kept first",   kXl,     kXlPlus, true},
        {"XL to XL+, no backup",    kXl,     kXlPlus, false},
        {"XL+ to XL, kept first",   kXlPlus, kXl,     true},
    };
    // clang-format on
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const fixtures::TempDir dir;
        const Bytes file = ThreePresets(row.fileModel);
        fixtures::WriteFile(dir.Path() / "xl.syx", file);
        fake::FakeUnit unit(UnitOf(row.unitModel));
        const std::map<int, Bytes> before = unit.Memory();
        const Bytes bankABefore = unit.HeldBank(0);
        ScriptedUiServices services;
        SendRequest request = RequestFor(dir.Path() / "xl.syx", unit, dir.Path() / "kept");
        request.keepOverwritten = row.keep;
        request.convertModel = true;
        const DeviceOutcome outcome =
            DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);

        ASSERT_EQ(outcome.kind, Kind::Done) << outcome.message.toStdString();
        EXPECT_EQ(outcome.presetsDone, 3);
        EXPECT_EQ(outcome.messagesConverted, 3 * kMessagesAPreset);
        EXPECT_FALSE(outcome.convertibleTo.has_value());
        std::map<int, Bytes> expected = before;
        expected[0] = XlPreset("Clean", row.unitModel, 0);
        expected[7] = XlPreset("Crunch", row.unitModel, 7);
        expected[100] = XlPreset("Lead", row.unitModel, 100);
        EXPECT_EQ(unit.Memory(), expected);
        EXPECT_EQ(unit.DumpReceived(), ThreePresets(row.unitModel));
        ExpectAllOfModel(unit.DumpReceived(), row.unitModel);
        EXPECT_EQ(fixtures::ReadFile(dir.Path() / "xl.syx"), file) << "the file is not changed";
        if (row.keep) {
            EXPECT_EQ(fixtures::ReadFile(dir.Path() / "kept" / "bank-A.syx"), bankABefore);
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / "kept"));
        }
    }
}

// The comparison before the send sees the rewritten presets: one the unit holds already, as its
// own model's, is not sent again.
TEST(ConvertedSend, ComparesTheRewrittenPresetsWithTheUnits) {
    const fixtures::TempDir dir;
    fake::FakeUnitBehaviour behaviour = UnitOf(kXlPlus);
    (*behaviour.memory)[7] = XlPreset("Crunch", kXlPlus, 7);
    fake::FakeUnit unit(behaviour);
    fixtures::WriteFile(dir.Path() / "xl.syx", ThreePresets(kXl));
    ScriptedUiServices services;
    SendRequest request = RequestFor(dir.Path() / "xl.syx", unit, dir.Path() / "kept");
    request.convertModel = true;
    const DeviceOutcome outcome =
        DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);

    ASSERT_EQ(outcome.kind, Kind::Done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.presetsDone, 2);
    EXPECT_EQ(outcome.presetsAlreadyThere, 1);
    EXPECT_EQ(unit.DumpReceived(),
              fixtures::Concat({XlPreset("Clean", kXlPlus, 0), XlPreset("Lead", kXlPlus, 100)}));
    EXPECT_EQ(unit.Memory().at(0), XlPreset("Clean", kXlPlus, 0));
    EXPECT_EQ(unit.Memory().at(100), XlPreset("Lead", kXlPlus, 100));
}

TEST(ConvertedSend, AnEditBufferPresetGoesRewrittenAndIsNotStored) {
    const fixtures::TempDir dir;
    fake::FakeUnit unit(UnitOf(kXlPlus));
    const std::map<int, Bytes> before = unit.Memory();
    fixtures::WriteFile(dir.Path() / "edit.syx", XlPreset("Try Me", kXl, 0x7F * 128));
    ScriptedUiServices services;
    SendRequest request = RequestFor(dir.Path() / "edit.syx", unit, dir.Path() / "kept");
    request.presetNumber = device::kEditBufferNumber;
    request.convertModel = true;
    const DeviceOutcome outcome =
        DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);

    ASSERT_EQ(outcome.kind, Kind::Done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.messagesConverted, kMessagesAPreset);
    EXPECT_EQ(unit.DumpReceived(), XlPreset("Try Me", kXlPlus, 0x7F * 128));
    EXPECT_EQ(unit.Memory(), before);
}

// A paced send to a unit that tells no model cannot know what to convert for: the file goes as
// it is, and the outcome says so rather than claim a conversion.
TEST(ConvertedSend, APacedSendToAUnitThatTellsNoModelSaysNothingWasConverted) {
    const fixtures::TempDir dir;
    fake::FakeUnitBehaviour behaviour;
    behaviour.model.reset();
    behaviour.replies = false;
    fake::FakeUnit unit(behaviour);
    const Bytes file = ThreePresets(kXl);
    fixtures::WriteFile(dir.Path() / "xl.syx", file);
    ScriptedUiServices services;
    SendRequest request = RequestFor(dir.Path() / "xl.syx", unit, dir.Path() / "kept");
    request.keepOverwritten = false;
    request.paceMs = 0;
    request.reach.timeout = std::chrono::milliseconds(300);
    request.convertModel = true;
    const DeviceOutcome outcome =
        DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);

    ASSERT_EQ(outcome.kind, Kind::DoneUnconfirmed) << outcome.message.toStdString();
    EXPECT_EQ(outcome.messagesConverted, 0);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("did not tell its model")))
        << outcome.message.toStdString();
}

// Without the conversion, or for a model no conversion fits, nothing goes, and the outcome says
// whether a conversion would have made it fit.
TEST(ConvertedSend, RefusedFilesLeaveTheUnitAsItWas) {
    struct Case {
        const char* what;
        Bytes file;
        uint8_t unitModel;
        bool convert;
        bool keep;
        bool convertible;
    };
    const Bytes markII = fixtures::MakePreset({.name = "Old", .modelByte = 3, .presetNumber = 4});
    // clang-format off
    const Case cases[] = {
        {"XL to XL+ unasked, kept first", ThreePresets(kXl),     kXlPlus, false, true,  true},
        {"XL to XL+ unasked, no backup",  ThreePresets(kXl),     kXlPlus, false, false, true},
        {"XL+ to XL unasked",             ThreePresets(kXlPlus), kXl,     false, true,  true},
        {"Mark II to XL+, asked",         markII,                kXlPlus, true,  true,  false},
        {"Mark II to XL, no backup",      markII,                kXl,     true,  false, false},
        {"XL to Mark II, asked",          ThreePresets(kXl),     3,       true,  true,  false},
    };
    // clang-format on
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const fixtures::TempDir dir;
        fixtures::WriteFile(dir.Path() / "file.syx", row.file);
        fake::FakeUnitBehaviour behaviour;
        behaviour.model = row.unitModel;
        behaviour.memory = fake::MadeUpMemory(1, row.unitModel, row.unitModel == 3 ? 32 : 64);
        fake::FakeUnit unit(behaviour);
        const std::map<int, Bytes> before = unit.Memory();
        ScriptedUiServices services;
        SendRequest request = RequestFor(dir.Path() / "file.syx", unit, dir.Path() / "kept");
        request.keepOverwritten = row.keep;
        request.convertModel = row.convert;
        const DeviceOutcome outcome =
            DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);

        EXPECT_EQ(outcome.kind, Kind::ModelMismatch) << outcome.message.toStdString();
        EXPECT_EQ(outcome.convertibleTo.has_value(), row.convertible);
        if (row.convertible) {
            EXPECT_EQ(outcome.convertibleTo, row.unitModel);
        }
        EXPECT_EQ(outcome.messagesConverted, 0);
        EXPECT_EQ(outcome.presetsDone, 0);
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("Nothing was sent")))
            << outcome.message.toStdString();
        if (row.convert) {
            EXPECT_TRUE(outcome.message.contains(QStringLiteral("32 data blocks")))
                << outcome.message.toStdString();
        }
        EXPECT_TRUE(unit.DumpReceived().empty());
        EXPECT_EQ(unit.Memory(), before);
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "kept"));
        EXPECT_EQ(fixtures::ReadFile(dir.Path() / "file.syx"), row.file);
    }
}

} // namespace
