// Device > Send File to Unit... with a file of the XL and an XL+ attached (a fake unit answering
// model 07): the app asks before it rewrites the file for the unit, sends it rewritten on Yes and
// nothing on No.
#include "ModalAnswerer.h"
#include "ModalSteps.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/DeviceCommands.h"
#include "app/DeviceJob.h"
#include "app/DeviceProgressDlg.h"
#include "app/UnitPorts.h"
#include "support/DataHome.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/UnitListing.h"
#include "sysex/DumpFormat.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

using fixtures::Bytes;
using fixtures::ToQString;

// A preset of the XL or the XL+ numbered for a slot of bank A, header bytes 8-9 00 20 on both.
Bytes XlPreset(const std::string& name, uint8_t model, uint8_t slot) {
    // The slot goes in as the preset number, so XlPreset("Clean", model, 3) is the preset the
    // tests expect at key 3 of the unit's memory, in bank A.
    fixtures::PresetShape shape = fixtures::XlPreset(name, model);
    shape.presetNumber = slot;
    shape.headerTail = 0x20;
    return fixtures::MakePreset(shape);
}

// Clean for slot 3 and Lead for slot 9, joined in that order; built with kModelXl it is the file
// written, and built with kModelXlPlus it is the exact dump the unit must receive after the
// rewrite.
Bytes TwoPresets(uint8_t model) {
    return fixtures::Concat({XlPreset("Clean", model, 3), XlPreset("Lead", model, 9)});
}

// Answers the bank chooser with the item of that text, noting nothing of what it offered.
ModalAnswerer::Step ChooseBank(const QString& item) {
    return ChooseItem(item);
}

// Reads the question and presses the button.
ModalAnswerer::Step AnswerQuestion(int button, QString& text) {
    // Takes the button first so a step reads as the answer given, then hands off to the form that
    // takes the text first.
    return AnswerQuestion(text, button);
}

class ConvertedSendMenuTest : public ::testing::Test {
protected:
    // The fake unit answers as an XL+, and the app's port lister returns it on port 7; these are
    // set before StartUp so that the app finds this unit from its start. The folder opener does
    // nothing, so no folder opens during a test.
    void SetUp() override {
        fake::FakeUnitBehaviour behaviour;
        behaviour.model = sysex::kModelXlPlus;
        behaviour.memory = fake::MadeUpMemory(1, sysex::kModelXlPlus, 64);
        unit = std::make_unique<fake::FakeUnit>(behaviour);
        app.Ports().SetLister([this] { return fake::ListingOf(unit.get(), 7); });
        app.Device().SetTimings({5000, 3000});
        app.Device().SetFolderOpener([](const QString&) {});
        ASSERT_TRUE(app.StartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    }

    QAction& SendFileAction() {
        auto* action = app.MainFrame()->findChild<QAction*>(QStringLiteral("actionSendFile"));
        // EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros can only be used in a
        // function returning void.
        EXPECT_NE(action, nullptr);
        return *action;
    }

    std::unique_ptr<ModalAnswerer> Answer(std::deque<ModalAnswerer::Step> steps) {
        return AnswerDialogs(std::move(steps));
    }

    QString Status() const { return app.MainFrame()->View().StatusText(); }

    fixtures::TempDir temp;
    fixtures::ScopedDataHome dataHome{temp.Path() / "data"};
    CKestruneApp app;
    std::unique_ptr<fake::FakeUnit> unit;
};

TEST_F(ConvertedSendMenuTest, YesSendsTheFileRewrittenForTheUnit) {
    const fs::path file = temp.Path() / "xl.syx";
    fixtures::WriteFile(file, TwoPresets(sysex::kModelXl));
    // The expected memory is the unit's own with only slots 3 and 9 replaced, so a change to any
    // other slot fails the comparison.
    std::map<int, Bytes> expected = unit->Memory();
    expected[3] = XlPreset("Clean", sysex::kModelXlPlus, 3);
    expected[9] = XlPreset("Lead", sysex::kModelXlPlus, 9);
    QString question;
    const auto answerer = Answer(
        {ChooseFile(file), ChooseBank("Bank A"), AnswerQuestion(QMessageBox::Yes, question)});
    SendFileAction().trigger();

    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(question, "These presets were made on an XL. The XL+ takes them unchanged apart "
                        "from the model byte. Convert and send?");
    // The dump received must match the XL+ build byte for byte, which shows the rewrite changed
    // nothing but the model byte, as the question says.
    EXPECT_EQ(unit->DumpReceived(), TwoPresets(sysex::kModelXlPlus));
    EXPECT_EQ(unit->Memory(), expected);
    // The rewrite happens only in what is sent; the file on disk keeps its XL presets.
    EXPECT_EQ(fixtures::ReadFile(file), TwoPresets(sysex::kModelXl));
    EXPECT_TRUE(Status().contains("2 presets sent")) << Status().toStdString();
    EXPECT_FALSE(DeviceJob::Running());
}

TEST_F(ConvertedSendMenuTest, NoSendsNothing) {
    const fs::path file = temp.Path() / "xl.syx";
    fixtures::WriteFile(file, TwoPresets(sysex::kModelXl));
    const std::map<int, Bytes> before = unit->Memory();
    QString question;
    const auto answerer =
        Answer({ChooseFile(file), ChooseBank("Bank A"), AnswerQuestion(QMessageBox::No, question)});
    SendFileAction().trigger();

    ASSERT_TRUE(answerer->Done());
    EXPECT_FALSE(question.isEmpty());
    EXPECT_TRUE(unit->DumpReceived().empty());
    EXPECT_EQ(unit->Memory(), before);
    EXPECT_EQ(Status(), "Nothing was sent.");
    // With No, the data home gets no backups folder at all, so nothing was read back or kept
    // before the refusal.
    EXPECT_FALSE(fs::exists(temp.Path() / "data" / "kestrune" / "backups"))
        << "nothing overwritten, nothing kept";
}

// A preset for the edit buffer reads nothing back: the send itself learns the unit's model, and
// the question comes after it refused.
TEST_F(ConvertedSendMenuTest, APresetForTheEditBufferIsAskedAboutToo) {
    const fs::path file = temp.Path() / "try.syx";
    // The preset is numbered for slot 5, but sending it to the edit buffer stores nothing, so
    // memory must stay unchanged.
    fixtures::WriteFile(file, XlPreset("Try Me", sysex::kModelXl, 5));
    const std::map<int, Bytes> before = unit->Memory();
    QString question;
    const auto answerer = Answer({ChooseFile(file),
                                  ChooseBank("The edit buffer (it plays there; nothing stored "
                                             "changes)"),
                                  AnswerQuestion(QMessageBox::Yes, question)});
    SendFileAction().trigger();

    ASSERT_TRUE(answerer->Done());
    // The question of a bank's send, asked of this preset.
    EXPECT_TRUE(question.contains("an XL") && question.contains("XL+")) << question.toStdString();
    // The expected dump is the same preset built for the XL+, with its bank index set to
    // kEditBufferHigh and the same header tail, so it differs from the file only where the model
    // and the bank differ.
    fixtures::PresetShape shape = fixtures::XlPreset("Try Me", sysex::kModelXlPlus);
    shape.bankIndex = sysex::kEditBufferHigh;
    shape.headerTail = 0x20;
    EXPECT_EQ(unit->DumpReceived(), fixtures::MakePreset(shape));
    EXPECT_EQ(unit->Memory(), before) << "the edit buffer is not stored";
    EXPECT_TRUE(Status().contains("1 preset")) << Status().toStdString();
}

} // namespace
