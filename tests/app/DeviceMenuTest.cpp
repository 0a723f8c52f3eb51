// The Device menu in the running app, with its real dialogs answered as a user would, against a
// fake unit on a pseudo-terminal that the app's port listing names as the AXE-FX II.
#include "ModalAnswerer.h"
#include "NoPortNoteText.h"
#include "SimulatedDrop.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/DeviceCommands.h"
#include "app/DeviceJob.h"
#include "app/DeviceProgressDlg.h"
#include "app/UnitPorts.h"
#include "reorder/CBankReorderDlg.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/UnitDumps.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using fixtures::ToQString;

// What the warnings end with: what to try, as the user reads it.
const char* const kNoPortHint = "Connect the Axe-Fx II by USB and switch it on, then try again, or "
                                "choose its port in Device > Ports...";
const char* const kNoAnswerHint =
    "Check that the unit is switched on, that the port in Device > Ports... is the unit's, and "
    "that the cable carries both ways, then try again.";
const char* const kUnitErrorHint = "Leave any edit page on the unit and try again; if the unit "
                                   "still refuses it, the file may not suit its firmware.";
const char* const kPortGoneHint = "Once its port shows again in Device > Ports..., try again; "
                                  "presets that went through before it stopped are on the unit.";
const char* const kModelMismatchHint =
    "Send a file made for the unit's model, or connect the unit the file was made for.";
const char* const kBrokenDumpHint = "Nothing was written. Try the backup again, and keep other "
                                    "MIDI programs off the port while it runs.";

// Answers the bank choice with the item given ("Bank B", "System data").
ModalAnswerer::Step ChooseBank(const QString& item, QStringList* offered = nullptr) {
    return [item, offered](QWidget& dialog) {
        auto* choice = ExpectDialog<QInputDialog>(dialog);
        ASSERT_NE(choice, nullptr);
        if (offered != nullptr) {
            *offered = choice->comboBoxItems();
        }
        choice->setTextValue(item);
        choice->accept();
    };
}

ModalAnswerer::Step ChooseFile(const fs::path& path, QString* proposed = nullptr) {
    return [path, proposed](QWidget& dialog) {
        auto* chooser = ExpectDialog<QFileDialog>(dialog);
        ASSERT_NE(chooser, nullptr);
        if (proposed != nullptr) {
            *proposed = chooser->findChild<QLineEdit*>("fileNameEdit")->text();
        }
        TypeFileName(dialog, ToQString(path));
    };
}

// Reads the warning and presses OK.
ModalAnswerer::Step ReadWarning(QString& text) {
    return [&text](QWidget& dialog) {
        auto* box = ExpectDialog<QMessageBox>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        text = box->text();
        PressButton(dialog, QMessageBox::Ok);
    };
}

// Steps for the dialogs a command opens; the progress dialog closes itself and gets none.
std::unique_ptr<ModalAnswerer> Answer(std::deque<ModalAnswerer::Step> steps) {
    auto answerer = std::make_unique<ModalAnswerer>(std::move(steps));
    answerer->Ignore(DeviceProgressDlg::staticMetaObject);
    return answerer;
}

// Runs the action once the progress dialog is in front.
void WhenProgressShows(QObject& context, std::function<void(DeviceProgressDlg&)> action) {
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        if (auto* dialog = qobject_cast<DeviceProgressDlg*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(*dialog);
        }
    });
    poll->start(10);
}

// A unit that holds its banks, which a send reads back and keeps before it overwrites them.
fake::FakeUnitBehaviour Holding() {
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    return behaviour;
}

class DeviceMenuTest : public ::testing::Test {
protected:
    // The fake unit stands where the system's listing would show the unit; none: no port.
    void StartWith(std::optional<fake::FakeUnitBehaviour> behaviour) {
        if (behaviour.has_value()) {
            unit = std::make_unique<fake::FakeUnit>(*behaviour);
        }
        app.Ports().SetLister([this] {
            device::t_port_list listed;
            if (unit != nullptr) {
                listed.ports.push_back({"hw:7,0",
                                        "AXE-FX II",
                                        "AXE-FX II MIDI 1",
                                        unit->PortPath(),
                                        7,
                                        0,
                                        std::nullopt,
                                        {},
                                        true});
            }
            return listed;
        });
        app.Device().SetTimings({500, 300});
        ASSERT_TRUE(app.StartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    }

    QAction& Action(const char* name) {
        auto* action = app.MainFrame()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }

    QString Status() const { return app.MainFrame()->View().StatusText(); }

    // The dump messages the unit took, without the model query.
    fixtures::Bytes DumpReceived() const { return unit->DumpReceived(); }

    CKestruneApp app;
    fixtures::TempDir temp;
    std::unique_ptr<fake::FakeUnit> unit;
};

// The menu's first line names the unit and the port its commands use, and follows the unit
// being unplugged and plugged in again while the window is open.
TEST_F(DeviceMenuTest, TheMenuNamesTheUnitsPortAndFollowsItsArrivalAndLeaving) {
    StartWith(Holding());
    QAction& presence = Action("actionUnitPresence");
    EXPECT_EQ(presence.text(), "AXE-FX II on hw:7,0");
    EXPECT_FALSE(presence.isEnabled());

    unit.reset();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return presence.text().startsWith("No unit connected: "); }, 10000))
        << presence.text().toStdString();

    unit = std::make_unique<fake::FakeUnit>(fake::FakeUnitBehaviour{});
    EXPECT_TRUE(QTest::qWaitFor([&] { return presence.text() == "AXE-FX II on hw:7,0"; }, 10000))
        << presence.text().toStdString();
}

TEST_F(DeviceMenuTest, SendFileSendsABankIntoTheBankChosen) {
    StartWith(Holding());
    const fs::path file = temp.Path() / "three.syx";
    fixtures::WriteFile(file, fake::NumberedBank(0, 3));
    QStringList offered;
    const auto answerer = Answer({ChooseFile(file), ChooseBank("Bank B", &offered)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(offered, QStringList({"Bank A", "Bank B", "Bank C"}));
    EXPECT_EQ(DumpReceived(), fake::NumberedBank(1, 3));
    EXPECT_TRUE(Status().contains("3 presets sent")) << Status().toStdString();
    EXPECT_FALSE(DeviceJob::Running());
}

TEST_F(DeviceMenuTest, SendFileSendsASinglePresetAsItIsNumbered) {
    StartWith(Holding());
    const fs::path file = temp.Path() / "Clean.syx";
    const fixtures::Bytes preset = fake::NumberedPreset("Clean", 130);
    fixtures::WriteFile(file, preset);
    const auto answerer = Answer({ChooseFile(file)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(DumpReceived(), preset);
}

TEST_F(DeviceMenuTest, BackUpWritesTheBankByteForByteUnderTheNameProposed) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.dumpAnswer = fake::NumberedBank(2);
    StartWith(behaviour);
    const fs::path target = temp.Path() / "my-backup.syx";
    QStringList offered;
    QString proposed;
    const auto answerer = Answer({ChooseBank("Bank C", &offered), ChooseFile(target, &proposed)});
    Action("actionBackUpBank").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(offered, QStringList({"Bank A", "Bank B", "Bank C", "Bank D", "Bank E", "Bank F",
                                    "System data"}));
    EXPECT_EQ(proposed, "backup-C-" + QDate::currentDate().toString(Qt::ISODate) + ".syx");
    EXPECT_EQ(fixtures::ReadFile(target), behaviour.dumpAnswer);
    EXPECT_TRUE(Status().startsWith("Bank C received: 128 presets written to"))
        << Status().toStdString();
}

TEST_F(DeviceMenuTest, ABankBuiltWhileTheUnitIsConnectedIsSentOnYes) {
    StartWith(Holding());
    const fs::path folder = temp.Path() / "presets";
    fs::create_directories(folder);
    fixtures::WriteFile(folder / "Amp.syx", fixtures::MakePreset({.name = "Amp"}));
    fixtures::WriteFile(folder / "Clean.syx", fixtures::MakePreset({.name = "Clean"}));
    QString question;
    const auto answerer = Answer({
        [](QWidget& dialog) {
            auto* reorder = ExpectDialog<CBankReorderDlg>(dialog);
            ASSERT_NE(reorder, nullptr);
            reorder->findChild<QPushButton*>("okButton")->click();
        },
        [](QWidget& dialog) { TypeFileName(dialog, "live"); },
        [&question](QWidget& dialog) {
            auto* box = ExpectDialog<QMessageBox>(dialog);
            ASSERT_NE(box, nullptr);
            question = box->text();
            PressButton(dialog, QMessageBox::Yes);
        },
    });
    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer->Done(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!DeviceJob::Running() && QApplication::activeModalWidget() == nullptr,
                             20000);
    const fs::path bank = folder / "live.syx";
    EXPECT_EQ(question,
              ToQString(bank) + " successfully written.\nSend it to the Axe-Fx II (bank A) now?");
    EXPECT_EQ(DumpReceived(), fixtures::ReadFile(bank));
    // Until the next drop, the status says where the bank went.
    EXPECT_EQ(Status(), "Bank saved to " + ToQString(bank));
}

TEST_F(DeviceMenuTest, ABankBuiltIsNotSentOnNo) {
    StartWith(Holding());
    const fs::path folder = temp.Path() / "presets";
    fs::create_directories(folder);
    fixtures::WriteFile(folder / "Amp.syx", fixtures::MakePreset({.name = "Amp"}));
    const auto answerer = Answer({
        [](QWidget& dialog) {
            ExpectDialog<CBankReorderDlg>(dialog)->findChild<QPushButton*>("okButton")->click();
        },
        [](QWidget& dialog) { TypeFileName(dialog, "live"); },
        [](QWidget& dialog) { PressButton(dialog, QMessageBox::No); },
    });
    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer->Done(), 20000);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    EXPECT_TRUE(fs::exists(folder / "live.syx"));
    EXPECT_TRUE(unit->Received().empty());
}

// Sending is always chosen from the Device menu: a preset or bank dropped is handled as without
// a unit, and nothing goes to it.
TEST_F(DeviceMenuTest, DroppedFilesAreNeverSent) {
    StartWith(Holding());
    const fs::path preset = temp.Path() / "Clean.syx";
    fixtures::WriteFile(preset, fake::NumberedPreset("Clean", 0));
    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(preset))}));
    QTest::qWait(300);
    const auto answerer = Answer({[](QWidget& dialog) { dialog.close(); }});
    QTest::qWait(300);
    EXPECT_TRUE(unit->Received().empty());
}

TEST_F(DeviceMenuTest, BackupFileNamesNameTheBankOrTheSystemData) {
    const QDate day(2026, 12, 16);
    EXPECT_EQ(DeviceCommands::BackupFileName(0, day), "backup-A-2026-12-16.syx");
    EXPECT_EQ(DeviceCommands::BackupFileName(5, day), "backup-F-2026-12-16.syx");
    EXPECT_EQ(DeviceCommands::BackupFileName(std::nullopt, day), "backup-system-2026-12-16.syx");
}

TEST_F(DeviceMenuTest, CancelStopsBetweenTwoMessagesAndSaysHowManyWentThrough) {
    fake::FakeUnitBehaviour behaviour = Holding();
    behaviour.replyDelay = 2ms;
    StartWith(behaviour);
    const fs::path file = temp.Path() / "twenty.syx";
    fixtures::WriteFile(file, fake::NumberedBank(0, 20));
    size_t receivedAtEnd = 0;
    const auto answerer = Answer({
        ChooseFile(file),
        ChooseBank("Bank A"),
    });
    QObject context;
    WhenProgressShows(context, [](DeviceProgressDlg& progress) {
        // Some presets go first.
        QTimer::singleShot(400, &progress, [&progress] {
            progress.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
    });
    Action("actionSendFile").trigger();
    receivedAtEnd = unit->Received().size();
    ASSERT_TRUE(answerer->Done());
    const QString status = Status();
    EXPECT_TRUE(status.startsWith("Sending stopped: ")) << status.toStdString();
    EXPECT_TRUE(status.endsWith(" of 20 presets went to the unit.")) << status.toStdString();
    const int done = status.section(' ', 2, 2).toInt();
    EXPECT_GT(done, 0);
    EXPECT_LT(done, 20);
    // Nothing more came once the send said it had stopped.
    QTest::qWait(300);
    EXPECT_EQ(unit->Received().size(), receivedAtEnd);
    EXPECT_LT(DumpReceived().size(), fake::NumberedBank(0, 20).size());
}

TEST_F(DeviceMenuTest, TheEventLoopRunsWhileTheUnitAnswersSlowly) {
    fake::FakeUnitBehaviour behaviour = Holding();
    behaviour.replyDelay = 20ms;
    StartWith(behaviour);
    const fs::path file = temp.Path() / "Slow.syx";
    fixtures::WriteFile(file, fake::NumberedPreset("Slow", 0));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    const auto answerer = Answer({ChooseFile(file)});
    QObject context;
    WhenProgressShows(context, [&timer](DeviceProgressDlg&) { timer.start(10); });
    QElapsedTimer took;
    took.start();
    Action("actionSendFile").trigger();
    const qint64 ms = took.elapsed();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(DumpReceived(), fake::NumberedPreset("Slow", 0));
    // 34 replies at 20 ms each: the timer fired through most of it.
    EXPECT_GE(ms, 600);
    EXPECT_GE(ticks, 30) << "in " << ms << " ms";
}

TEST_F(DeviceMenuTest, WithNoPortTheWarningGivesTheNoteAndNothingIsAsked) {
    StartWith(std::nullopt);
    const fs::path file = temp.Path() / "Clean.syx";
    fixtures::WriteFile(file, fake::NumberedPreset("Clean", 0));
    QString warning;
    const auto answerer = Answer({ChooseFile(file), ReadWarning(warning)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_TRUE(warning.startsWith(NoPortNoteText())) << warning.toStdString();
    EXPECT_TRUE(warning.endsWith(QString("\n\n") + kNoPortHint)) << warning.toStdString();
}

struct SendErrorCase {
    const char* name;
    fake::FakeUnitBehaviour behaviour;
    DeviceOutcome::Kind kind;
    const char* messageHolds;
    const char* hint;
};

void PrintTo(const SendErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class DeviceMenuSendErrorTest : public DeviceMenuTest,
                                public ::testing::WithParamInterface<SendErrorCase> {};

TEST_P(DeviceMenuSendErrorTest, TheWarningSaysWhatHappenedAndWhatToTry) {
    StartWith(GetParam().behaviour);
    const fs::path file = temp.Path() / "Clean.syx";
    fixtures::WriteFile(file, fake::NumberedPreset("Clean", 0));
    QString warning;
    const auto answerer = Answer({ChooseFile(file), ReadWarning(warning)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_TRUE(warning.contains(QString::fromLatin1(GetParam().messageHolds)))
        << warning.toStdString();
    EXPECT_TRUE(warning.endsWith(QString("\n\n") + GetParam().hint)) << warning.toStdString();
    EXPECT_TRUE(warning.startsWith(Status())) << Status().toStdString();
}

fake::FakeUnitBehaviour Behaviour(void (*change)(fake::FakeUnitBehaviour&)) {
    fake::FakeUnitBehaviour behaviour = Holding();
    change(behaviour);
    return behaviour;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DeviceErrors, DeviceMenuSendErrorTest, ::testing::Values(
    SendErrorCase{"no_answer",  Behaviour([](auto& b) { b.model = std::nullopt; }),   DeviceOutcome::Kind::NoAnswer,      "did not answer", kNoAnswerHint},
    SendErrorCase{"error_reply", Behaviour([](auto& b) { b.errorAtMessage = 3; }),     DeviceOutcome::Kind::UnitError,     "error",          kUnitErrorHint},
    SendErrorCase{"unplugged",  Behaviour([](auto& b) { b.hangUpAtMessage = 5; }),    DeviceOutcome::Kind::PortGone,      "USB cable",      kPortGoneHint},
    SendErrorCase{"other_model", Behaviour([](auto& b) { b.model = 0x06; }),           DeviceOutcome::Kind::ModelMismatch, "XL",             kModelMismatchHint},
    SendErrorCase{"no_replies", Behaviour([](auto& b) { b.replies = false; }),        DeviceOutcome::Kind::Timeout,       "did not reply",  kNoAnswerHint}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

struct BackupErrorCase {
    const char* name;
    fixtures::Bytes answer;
    DeviceOutcome::Kind kind;
    const char* hint;
};

void PrintTo(const BackupErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class DeviceMenuBackupErrorTest : public DeviceMenuTest,
                                  public ::testing::WithParamInterface<BackupErrorCase> {};

TEST_P(DeviceMenuBackupErrorTest, AFailedBackupWritesNothing) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.dumpAnswer = GetParam().answer;
    StartWith(behaviour);
    const fs::path target = temp.Path() / "backup.syx";
    QString warning;
    const auto answerer = Answer({ChooseBank("Bank A"), ChooseFile(target), ReadWarning(warning)});
    Action("actionBackUpBank").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_EQ(fs::directory_iterator(temp.Path()), fs::directory_iterator());
    EXPECT_TRUE(warning.endsWith(QString("\n\n") + GetParam().hint)) << warning.toStdString();
}

fixtures::Bytes BrokenBank() {
    fixtures::Bytes bank = fake::NumberedBank(0);
    bank[100] ^= 0x01; // a wrong check byte in the first data block
    return bank;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DeviceErrors, DeviceMenuBackupErrorTest, ::testing::Values(
    BackupErrorCase{"short_dump",  fake::NumberedBank(0, 100), DeviceOutcome::Kind::ShortDump,  kBrokenDumpHint},
    BackupErrorCase{"broken_dump", BrokenBank(),               DeviceOutcome::Kind::BrokenDump, kBrokenDumpHint},
    BackupErrorCase{"silence",     {},                         DeviceOutcome::Kind::NoAnswer,   kNoAnswerHint}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

} // namespace
