// The Device menu in the running app, with its real dialogs answered as a user would, against a
// fake unit on a pseudo-terminal that the app's port listing names as the AXE-FX II.
#include "ModalAnswerer.h"
#include "ModalSteps.h"
#include "NoPortNoteText.h"
#include "PreviewAnswers.h"
#include "SimulatedDrop.h"
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/CSendPreviewDlg.h"
#include "app/DeviceCommands.h"
#include "app/DeviceJob.h"
#include "app/DeviceOutcomeTexts.h"
#include "app/DeviceProgressDlg.h"
#include "app/UnitPorts.h"
#include "reorder/CBankReorderDlg.h"
#include "support/DataHome.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/UnitDumps.h"
#include "support/UnitListing.h"
#include "unit/BackupFolders.h"
#include "unit/SlotComparisonModel.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using fixtures::ToQString;

// What a warning ends with: the hint for the outcome's kind, its words pinned with the texts.
QString HintOf(DeviceOutcome::Kind kind) {
    return QString("\n\n") + DeviceOutcomeTexts::Hint(kind);
}

// Answers the bank choice with the item given ("Bank B", "System data").
ModalAnswerer::Step ChooseBank(const QString& item, QStringList* offered = nullptr) {
    return ChooseItem(item, offered);
}

// Where a single preset goes: "The edit buffer ..." or "A slot of Bank B", then for a slot its
// number.
const QString kEditBuffer = "The edit buffer (it plays there; nothing stored changes)";
ModalAnswerer::Step ChoosePlace(const QString& place) {
    return ChooseBank(place);
}
ModalAnswerer::Step ChooseSlotNumber(int slot) {
    return ChooseNumber(slot);
}

// What the preview (or the comparison) showed.
// Steps for the dialogs a command opens; the progress dialog closes itself and gets none.
std::unique_ptr<ModalAnswerer> Answer(std::deque<ModalAnswerer::Step> steps) {
    return AnswerDialogs(std::move(steps));
}

// Runs the action once the progress dialog is in front.
// A unit that holds its banks, which a send reads back and keeps before it overwrites them.
fake::FakeUnitBehaviour Holding() {
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    return behaviour;
}

class DeviceMenuTest : public ::testing::Test {
protected:
    // The folders under the backups folder: what sends kept.
    static QStringList KeptFolders() {
        return QDir(backupfolders::BackupsRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // The fake unit stands where the system's listing would show the unit; none: no port.
    void StartWith(std::optional<fake::FakeUnitBehaviour> behaviour) {
        if (behaviour.has_value()) {
            unit = std::make_unique<fake::FakeUnit>(*behaviour);
        }
        app.Ports().SetLister([this] { return fake::ListingOf(unit.get(), 7); });
        // Bounds a busy machine keeps: an answer ends the wait as it comes; only the cases of a
        // unit that stays silent wait them out.
        app.Device().SetTimings({3000, 2000});
        app.Device().SetFolderOpener([this](const QString& folder) { opened.append(folder); });
        ASSERT_TRUE(app.StartUp());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    }

    // The main window's Open Folder button, which shows while the status names a kept folder.
    QPushButton* FolderButton() const {
        return app.MainFrame()->findChild<QPushButton*>("folderButton");
    }

    QAction& Action(const char* name) {
        auto* action = app.MainFrame()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }

    QString Status() const { return app.MainFrame()->View().StatusText(); }

    // The dump messages the unit took, without the model query.
    fixtures::Bytes DumpReceived() const { return unit->DumpReceived(); }

    fixtures::TempDir temp;
    // What a send keeps goes under the test's own folder.
    fixtures::ScopedDataHome dataHome{temp.Path() / "data"};
    CKestruneApp app;
    std::unique_ptr<fake::FakeUnit> unit;
    QStringList opened; // the folders shown in the file manager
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

// The app opens the unit's raw port where the system has no sequencer: a program that holds it
// is named in the menu, as the kernel lists it; the app's own hold is no other program's.
TEST_F(DeviceMenuTest, TheMenuNamesTheProgramThatHoldsTheUnitsRawPort) {
    struct Case {
        const char* name;
        std::optional<int> ownerPid;
        const char* comm; // nullptr: the process's name cannot be read
        QString presence;
    };
    const int self = static_cast<int>(::getpid());
    const Case cases[] = {
        {"nobody", std::nullopt, nullptr, "AXE-FX II on hw:7,0"},
        {"an editor", 4242, "editor", "AXE-FX II on hw:7,0, in use by editor (process 4242)"},
        {"a process gone", 4243, nullptr, "AXE-FX II on hw:7,0, in use by process 4243"},
        {"Kestrune itself", self, "kestrune", "AXE-FX II on hw:7,0"},
    };
    StartWith(Holding());
    for (const Case& c : cases) {
        const fs::path root = temp.Path() / "system" / c.name;
        fs::create_directories(root / "proc/asound/card7");
        std::string midi = "AXE-FX II\n\nOutput 0\n  Tx bytes     : 0\n";
        if (c.ownerPid)
            midi += "  Owner PID    : " + std::to_string(*c.ownerPid) + "\n";
        fixtures::WriteFile(root / "proc/asound/card7/midi0",
                            fixtures::Bytes(midi.begin(), midi.end()));
        if (c.ownerPid && c.comm != nullptr) {
            fs::create_directories(root / "proc" / std::to_string(*c.ownerPid));
            const std::string comm = std::string(c.comm) + "\n";
            fixtures::WriteFile(root / "proc" / std::to_string(*c.ownerPid) / "comm",
                                fixtures::Bytes(comm.begin(), comm.end()));
        }
        app.Ports().SetSystemRoot(root);
        EXPECT_EQ(app.Device().UnitPresence(), c.presence) << c.name;
    }
}

TEST_F(DeviceMenuTest, SendFileSendsABankIntoTheBankChosen) {
    StartWith(Holding());
    const fs::path file = temp.Path() / "three.syx";
    fixtures::WriteFile(file, fake::NumberedBank(0, 3));
    QStringList offered;
    PreviewSeen seen;
    const auto answerer = Answer(
        {ChooseFile(file), ChooseBank("Bank B", &offered), AnswerPreview(kSendChanged, &seen)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(offered, QStringList({"Bank A", "Bank B", "Bank C"}));
    // Compared where it goes: with bank B.
    EXPECT_EQ(seen.changedSlots, QStringList({"B000", "B001", "B002"}));
    EXPECT_EQ(DumpReceived(), fake::NumberedBank(1, 3));
    EXPECT_TRUE(Status().contains("3 presets sent")) << Status().toStdString();
    EXPECT_FALSE(DeviceJob::Running());
}

// A single preset goes where the user says, whatever its header says: to the edit buffer (the
// default, nothing stored changes) or to a slot chosen by bank and number, after the preview.
TEST_F(DeviceMenuTest, SendFileSendsASinglePresetToTheEditBufferByDefault) {
    StartWith(Holding());
    const fs::path file = temp.Path() / "Clean.syx";
    const fixtures::Bytes preset = fake::NumberedPreset("Clean", 130);
    fixtures::WriteFile(file, preset);
    const std::map<int, fixtures::Bytes> before = unit->Memory();
    QStringList places;
    auto answerer = Answer({ChooseFile(file), ChooseBank(kEditBuffer, &places)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(places, QStringList({kEditBuffer, "A slot of Bank A", "A slot of Bank B",
                                   "A slot of Bank C"}));
    EXPECT_TRUE(unit->WaitUntilAllTaken());
    const fixtures::Bytes sent = DumpReceived();
    ASSERT_EQ(sent.size(), preset.size());
    EXPECT_EQ(sent[6], 0x7F);
    EXPECT_EQ(sent[7], 0x00);
    EXPECT_EQ(unit->Memory(), before) << "the edit buffer changes nothing stored";
}

TEST_F(DeviceMenuTest, SendFileSendsASinglePresetToTheSlotChosenByBankAndNumber) {
    StartWith(Holding());
    const fs::path file = temp.Path() / "Clean.syx";
    fixtures::WriteFile(file, fake::NumberedPreset("Clean", 130));
    const std::map<int, fixtures::Bytes> before = unit->Memory();
    const auto answerer = Answer({ChooseFile(file), ChoosePlace("A slot of Bank B"),
                                  ChooseSlotNumber(12), AnswerPreview(kSendChanged)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_TRUE(unit->WaitUntilAllTaken());
    std::map<int, fixtures::Bytes> expected = before;
    expected[140] = fake::NumberedPreset("Clean", 140);
    EXPECT_EQ(unit->Memory(), expected);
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
    EXPECT_TRUE(Status().contains("Bank C")) << Status().toStdString();
    EXPECT_TRUE(Status().contains(ToQString(target))) << Status().toStdString();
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
        AnswerPreview(kSendChanged),
    });
    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer->Done(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!DeviceJob::Running() && QApplication::activeModalWidget() == nullptr,
                             20000);
    const fs::path bank = folder / "live.syx";
    EXPECT_EQ(question,
              ToQString(bank) + " successfully written.\nSend it to the Axe-Fx II (bank A) now?");
    EXPECT_EQ(DumpReceived(), fixtures::ReadFile(bank));
    EXPECT_EQ(unit->HeldBank(0), fixtures::ReadFile(bank));
    // Until the next drop, the status says where the bank went, and below it how the send went
    // and where the unit's old bank is.
    const QStringList kept = KeptFolders();
    ASSERT_EQ(kept.size(), 1);
    const QString keptIn = QDir(backupfolders::BackupsRoot()).filePath(kept.constFirst());
    const QStringList lines = Status().split('\n');
    ASSERT_EQ(lines.size(), 2) << Status().toStdString();
    EXPECT_TRUE(lines[0].endsWith(ToQString(bank))) << Status().toStdString();
    EXPECT_TRUE(lines[1].startsWith("128 presets sent")) << Status().toStdString();
    EXPECT_TRUE(lines[1].endsWith(keptIn + '.')) << Status().toStdString();
    ASSERT_TRUE(FolderButton()->isVisible());
    FolderButton()->click();
    EXPECT_EQ(opened, QStringList{keptIn});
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
    // Handled once the status line names the file, with no dialog in front.
    QTRY_VERIFY(Status().contains("Clean.syx"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(unit->WaitUntilAllTaken());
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
    QObject context;
    const ModalAnswerer::Step sendChanged = AnswerPreview(kSendChanged);
    const auto answerer = Answer({
        ChooseFile(file),
        ChooseBank("Bank A"),
        // The send's progress, once the comparison's has gone.
        [this, &context, sendChanged](QWidget& dialog) {
            WhenProgressShows(context, [this](DeviceProgressDlg& progress) {
                // Once the bank read back has come and some presets went: the read takes
                // longer on a slow machine or under the sanitizers.
                auto* poll = new QTimer(&progress);
                QObject::connect(poll, &QTimer::timeout, &progress, [this, poll, &progress] {
                    if (DumpReceived().size() < 3 * 6487)
                        return;
                    poll->stop();
                    PressCancel(progress);
                });
                poll->start(10);
            });
            sendChanged(dialog);
        },
    });
    Action("actionSendFile").trigger();
    EXPECT_TRUE(unit->WaitUntilAllTaken());
    receivedAtEnd = unit->Received().size();
    ASSERT_TRUE(answerer->Done());
    const QString status = Status();
    EXPECT_TRUE(status.startsWith("Sending stopped: ")) << status.toStdString();
    // The presets that went replaced some of the unit's: where those are kept is said too.
    const QStringList kept = KeptFolders();
    ASSERT_EQ(kept.size(), 1);
    const QString keptIn = QDir(backupfolders::BackupsRoot()).filePath(kept.constFirst());
    EXPECT_TRUE(status.contains(" of 20 ")) << status.toStdString();
    EXPECT_TRUE(status.endsWith(keptIn + '.')) << status.toStdString();
    EXPECT_TRUE(FolderButton()->isVisible());
    const int done = status.section(' ', 2, 2).toInt();
    EXPECT_GT(done, 0);
    EXPECT_LT(done, 20);
    // The unit holds the presets said to have gone, and its own in the others; its bank A as it
    // was is kept.
    const std::map<int, fixtures::Bytes> original = fake::MadeUpMemory(3);
    const std::vector<fixtures::Bytes> sentPresets = fake::PresetsOf(fake::NumberedBank(0, 20));
    const std::map<int, fixtures::Bytes> held = unit->Memory();
    for (int slot = 0; slot < 20; ++slot)
        EXPECT_EQ(held.at(slot),
                  slot < done ? sentPresets[static_cast<size_t>(slot)] : original.at(slot))
            << "slot " << slot;
    fixtures::Bytes bankA;
    for (int slot = 0; slot < 128; ++slot)
        bankA.insert(bankA.end(), original.at(slot).begin(), original.at(slot).end());
    EXPECT_EQ(fixtures::ReadFile(fs::path(keptIn.toStdString()) / "bank-A.syx"), bankA);
    // Nothing more came once the send said it had stopped: its job is over, the wire taken.
    EXPECT_TRUE(unit->WaitUntilAllTaken());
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
    const auto answerer = Answer({ChooseFile(file), ChoosePlace("A slot of Bank A"),
                                  ChooseSlotNumber(0), AnswerPreview(kSendChanged)});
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
    const auto answerer = Answer({ChooseFile(file), ChoosePlace("A slot of Bank A"),
                                  ChooseSlotNumber(0), ReadWarning(warning)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_TRUE(warning.startsWith(NoPortNoteText())) << warning.toStdString();
    EXPECT_TRUE(warning.endsWith(HintOf(DeviceOutcome::Kind::NoPort))) << warning.toStdString();
}

constexpr size_t kPresetSize = 6487; // a preset of 32 data blocks, header to footer

// Bank A as the unit holds it, with A005, A017 and A100 replaced by presets of the file's own.
struct ThreeChanged {
    std::map<int, fixtures::Bytes> held = fake::MadeUpMemory(3);
    fixtures::Bytes file;
    ThreeChanged() {
        std::map<int, fixtures::Bytes> bank = held;
        for (int slot : {5, 17, 100})
            bank[slot] = fake::NumberedPreset("New " + std::to_string(slot), slot);
        for (int slot = 0; slot < 128; ++slot)
            file.insert(file.end(), bank[slot].begin(), bank[slot].end());
    }
    fixtures::Bytes HeldBankA() const {
        fixtures::Bytes joined;
        for (int slot = 0; slot < 128; ++slot)
            joined.insert(joined.end(), held.at(slot).begin(), held.at(slot).end());
        return joined;
    }
};

fake::FakeUnitBehaviour HoldingThat(const std::map<int, fixtures::Bytes>& memory) {
    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = memory;
    return behaviour;
}

struct PreviewCase {
    const char* name;
    const char* button;
    size_t presetsSent;
};

void PrintTo(const PreviewCase& row, std::ostream* out) {
    *out << row.name;
}

class DeviceMenuPreviewTest : public DeviceMenuTest,
                              public ::testing::WithParamInterface<PreviewCase> {};

// The preview shows the three slots that change, and the send takes what was chosen there;
// the unit ends holding the file either way, and what it held before is kept.
TEST_P(DeviceMenuPreviewTest, ThePreviewShowsWhatChangesAndTheSendTakesWhatWasChosen) {
    const ThreeChanged bank;
    StartWith(HoldingThat(bank.held));
    const fs::path file = temp.Path() / "live.syx";
    fixtures::WriteFile(file, bank.file);
    PreviewSeen seen;
    const auto answerer =
        Answer({ChooseFile(file), ChooseBank("Bank A"), AnswerPreview(GetParam().button, &seen)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());

    // Only the three that change are listed at first.
    EXPECT_TRUE(seen.onlyChanges);
    EXPECT_EQ(seen.rows, 3);
    EXPECT_EQ(seen.changedSlots, QStringList({"A005", "A017", "A100"}));
    EXPECT_TRUE(seen.looksHold);
    EXPECT_TRUE(seen.fitsSmallScreen);
    EXPECT_TRUE(seen.summary.startsWith("3 of 128 presets change\n")) << seen.summary.toStdString();
    EXPECT_EQ(seen.buttons, QStringList({"Send 3 Changed Presets", "Send All", "Cancel"}));
    EXPECT_EQ(DumpReceived().size(), GetParam().presetsSent * kPresetSize);
    EXPECT_EQ(unit->HeldBank(0), bank.file);
    const QStringList kept = KeptFolders();
    ASSERT_EQ(kept.size(), 1);
    const QString keptIn = QDir(backupfolders::BackupsRoot()).filePath(kept.constFirst());
    EXPECT_EQ(fixtures::ReadFile(fixtures::ToPath(keptIn) / "bank-A.syx"), bank.HeldBankA());
    EXPECT_TRUE(Status().contains(QString::number(GetParam().presetsSent) + " presets sent"))
        << Status().toStdString();
    EXPECT_TRUE(Status().contains(keptIn)) << Status().toStdString();
    // The window offers the kept folder below the status, until the status changes.
    ASSERT_TRUE(FolderButton()->isVisible());
    EXPECT_EQ(FolderButton()->text(), "Open Folder");
    FolderButton()->click();
    EXPECT_EQ(opened, QStringList{keptIn});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, DeviceMenuPreviewTest, ::testing::Values(
    PreviewCase{"send_changed", kSendChanged, 3},
    PreviewCase{"send_all",     kSendAll,     128}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// A folder built into a bank that differs from the unit's bank A in three slots: the preview
// after the save marks those three, the send takes only them, and the unit ends holding the
// bank built.
TEST_F(DeviceMenuTest, ABankBuiltThatChangesThreeSlotsSendsOnlyThose) {
    const ThreeChanged bank;
    StartWith(HoldingThat(bank.held));
    const fs::path folder = temp.Path() / "presets";
    fs::create_directories(folder);
    const std::vector<fixtures::Bytes> presets = fake::PresetsOf(bank.file);
    for (size_t slot = 0; slot < presets.size(); ++slot) {
        // Named for their slots, so that the Reorder dialog lists them in slot order.
        const QString name = QStringLiteral("%1.syx").arg(slot, 3, 10, QLatin1Char('0'));
        fixtures::WriteFile(folder / name.toStdString(), presets[slot]);
    }
    PreviewSeen seen;
    const auto answerer = Answer({
        [](QWidget& dialog) {
            ExpectDialog<CBankReorderDlg>(dialog)->findChild<QPushButton*>("okButton")->click();
        },
        [](QWidget& dialog) { TypeFileName(dialog, "live"); },
        [](QWidget& dialog) { PressButton(dialog, QMessageBox::Yes); },
        AnswerPreview(kSendChanged, &seen),
    });
    ASSERT_TRUE(SimulateDrop(*app.MainFrame(), {QUrl::fromLocalFile(ToQString(folder))}));
    QTRY_VERIFY_WITH_TIMEOUT(answerer->Done(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!DeviceJob::Running() && QApplication::activeModalWidget() == nullptr,
                             20000);
    const fixtures::Bytes built = fixtures::ReadFile(folder / "live.syx");
    EXPECT_EQ(built, bank.file);
    EXPECT_EQ(seen.changedSlots, QStringList({"A005", "A017", "A100"}));
    EXPECT_EQ(DumpReceived().size(), 3 * kPresetSize);
    EXPECT_EQ(unit->HeldBank(0), built);
    EXPECT_TRUE(Status().contains("\n3 presets sent; ")) << Status().toStdString();
}

TEST_F(DeviceMenuTest, CancelInThePreviewSendsAndKeepsNothing) {
    const ThreeChanged bank;
    StartWith(HoldingThat(bank.held));
    const fs::path file = temp.Path() / "live.syx";
    fixtures::WriteFile(file, bank.file);
    const auto answerer = Answer({ChooseFile(file), ChooseBank("Bank A"), AnswerPreview("")});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_TRUE(DumpReceived().empty());
    EXPECT_EQ(unit->Memory(), bank.held);
    EXPECT_TRUE(KeptFolders().isEmpty());
    EXPECT_EQ(Status(), "Nothing was sent.");
    EXPECT_FALSE(FolderButton()->isVisible());
}

TEST_F(DeviceMenuTest, AFileTheUnitHoldsAlreadyIsToldAndNotSent) {
    const ThreeChanged bank;
    StartWith(HoldingThat(bank.held));
    const fs::path file = temp.Path() / "Unit A003.syx";
    fixtures::WriteFile(file, bank.held.at(3));
    QString note;
    const auto answerer =
        Answer({ChooseFile(file), ChoosePlace("A slot of Bank A"), ChooseSlotNumber(3),
                ReadBox(QMessageBox::Information, note, QMessageBox::Ok)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(note,
              "The unit holds the preset of " + ToQString(file) + " already; nothing was sent.");
    EXPECT_TRUE(DumpReceived().empty());
    EXPECT_TRUE(KeptFolders().isEmpty());
}

// A preset for the edit buffer overwrites nothing the unit stores: it goes without a preview,
// and the stored presets stay as they were.
TEST_F(DeviceMenuTest, APresetForTheEditBufferGoesWithoutAPreview) {
    const ThreeChanged bank;
    StartWith(HoldingThat(bank.held));
    const fs::path file = temp.Path() / "scratch.syx";
    const fixtures::Bytes scratch = fake::NumberedPreset("Scratch", 127 * 128);
    fixtures::WriteFile(file, scratch);
    const auto answerer = Answer({ChooseFile(file), ChoosePlace(kEditBuffer)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(DumpReceived(), scratch);
    EXPECT_EQ(unit->Memory(), bank.held);
    EXPECT_TRUE(KeptFolders().isEmpty());
}

// A unit that answers but refuses to dump its bank: why is told, and the send goes without a
// backup only when that is asked for twice.
TEST_F(DeviceMenuTest, ABankThatCannotBeReadIsToldAndSentWithoutBackupOnlyWhenAskedTwice) {
    fake::FakeUnitBehaviour behaviour = Holding();
    behaviour.requestError = 0x05;
    StartWith(behaviour);
    const fs::path file = temp.Path() / "Clean.syx";
    const fixtures::Bytes preset = fake::NumberedPreset("Clean", 2);
    fixtures::WriteFile(file, preset);
    struct Answers {
        bool offerTaken;
        QMessageBox::StandardButton second;
        bool sent;
    };
    for (const Answers& answers :
         {Answers{false, QMessageBox::NoButton, false}, Answers{true, QMessageBox::No, false},
          Answers{true, QMessageBox::Yes, true}}) {
        SCOPED_TRACE(answers.offerTaken ? (answers.sent ? "yes" : "no") : "ok");
        QString warning;
        QString second;
        std::deque<ModalAnswerer::Step> steps{ChooseFile(file), ChoosePlace("A slot of Bank A"),
                                              ChooseSlotNumber(2)};
        if (answers.offerTaken) {
            steps.push_back(TakeOffer(warning));
            steps.push_back(AnswerQuestion(second, answers.second));
        } else {
            steps.push_back(ReadWarning(warning));
        }
        const auto answerer = Answer(std::move(steps));
        Action("actionSendFile").trigger();
        ASSERT_TRUE(answerer->Done());
        if (answers.offerTaken) {
            EXPECT_TRUE(second.contains("without a backup")) << second.toStdString();
        }
        EXPECT_TRUE(warning.contains("Bank A could not be read")) << warning.toStdString();
        EXPECT_TRUE(warning.endsWith(HintOf(DeviceOutcome::Kind::UnitError)))
            << warning.toStdString();
        EXPECT_EQ(DumpReceived(), answers.sent ? preset : fixtures::Bytes{});
        EXPECT_EQ(unit->Memory().at(2), answers.sent ? preset : fake::MadeUpMemory(3).at(2));
        EXPECT_TRUE(KeptFolders().isEmpty());
    }
}

// Enter on the bank choice, after noting what it offers and which bank stands chosen.
ModalAnswerer::Step PressEnterOnBank(QString& current, QStringList& offered) {
    return [&current, &offered](QWidget& dialog) {
        auto* choice = ExpectDialog<QInputDialog>(dialog);
        ASSERT_NE(choice, nullptr);
        offered = choice->comboBoxItems();
        current = choice->textValue();
        QTest::keyClick(choice, Qt::Key_Return);
    };
}

// A backup of bank B is offered for bank B, as the command line sends it: Enter sends it back
// there, and banks A and C keep what they held. Compare with Unit... offers the same bank.
TEST_F(DeviceMenuTest, ABankFileIsOfferedTheBankItIsNumberedFor) {
    StartWith(Holding());
    const std::map<int, fixtures::Bytes> before = unit->Memory();
    const fs::path file = temp.Path() / "backup-B.syx";
    const fixtures::Bytes backupB = fake::NumberedBank(1, 4);
    fixtures::WriteFile(file, backupB);

    QString current;
    QStringList offered;
    PreviewSeen compared;
    auto answerer =
        Answer({ChooseFile(file), PressEnterOnBank(current, offered), [&compared](QWidget& dialog) {
                    auto* shown = ExpectDialog<CSendPreviewDlg>(dialog);
                    ASSERT_NE(shown, nullptr);
                    LookAt(*shown, compared);
                    shown->reject();
                }});
    Action("actionCompareWithUnit").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(offered, QStringList({"Bank A", "Bank B", "Bank C"}));
    EXPECT_EQ(current, "Bank B");
    EXPECT_EQ(compared.changedSlots, QStringList({"B000", "B001", "B002", "B003"}));
    EXPECT_EQ(unit->Memory(), before);

    current.clear();
    answerer =
        Answer({ChooseFile(file), PressEnterOnBank(current, offered), AnswerPreview(kSendChanged)});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(current, "Bank B");
    EXPECT_EQ(DumpReceived(), backupB);
    std::map<int, fixtures::Bytes> expected = before;
    for (int slot = 0; slot < 4; ++slot)
        expected[128 + slot] = fake::PresetsOf(backupB)[static_cast<size_t>(slot)];
    EXPECT_EQ(unit->Memory(), expected) << "bank B took the file, banks A and C as they were";
}

// What was compared is what is sent: the file is read once, and a change on disk while the
// preview is open does not reach the unit.
TEST_F(DeviceMenuTest, TheBytesComparedAreTheBytesSent) {
    StartWith(Holding());
    const std::map<int, fixtures::Bytes> before = unit->Memory();
    const fs::path file = temp.Path() / "live.syx";
    const fixtures::Bytes compared = fake::NumberedBank(0, 2);
    fixtures::WriteFile(file, compared);
    const auto answerer =
        Answer({ChooseFile(file), ChooseBank("Bank A"), [&file](QWidget& dialog) {
                    fixtures::WriteFile(file, fake::NumberedBank(0, 5)); // another bank now
                    AnswerPreview(kSendChanged)(dialog);
                }});
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(DumpReceived(), compared);
    std::map<int, fixtures::Bytes> expected = before;
    expected[0] = fake::PresetsOf(compared)[0];
    expected[1] = fake::PresetsOf(compared)[1];
    EXPECT_EQ(unit->Memory(), expected);
}

// A file larger than any dump is refused by its size before it is read, and before anything
// is asked about it: no bank, no place, nothing sent or compared.
TEST_F(DeviceMenuTest, AFileLargerThanAnyDumpIsRefusedUnread) {
    StartWith(Holding());
    const std::map<int, fixtures::Bytes> before = unit->Memory();
    const fs::path file = temp.Path() / "huge.syx";
    fixtures::WriteFile(file, fake::NumberedBank(0, 2));
    const uint64_t length = uint64_t{3} << 30;
    std::error_code error;
    fs::resize_file(file, length, error); // sparse: takes no disk space
    if (error)
        GTEST_SKIP() << "this file system cannot hold a sparse file: " << error.message();
    struct RefusedCase {
        const char* action;
        QString warningStart;
    };
    const QString path = ToQString(file);
    const QString size = QString::number(length);
    const RefusedCase cases[] = {
        {"actionSendFile", "Could not send " + path + ": it holds " + size +
                               " bytes, more than "
                               "the largest dump any unit takes (6 banks of XL presets, 9946368 "
                               "bytes). Nothing was sent."},
        {"actionCompareWithUnit", path + " holds " + size +
                                      " bytes, more than the largest dump "
                                      "any unit takes (6 banks of XL presets, 9946368 bytes)."},
    };
    for (const RefusedCase& row : cases) {
        SCOPED_TRACE(row.action);
        QString warning;
        const auto answerer = Answer({ChooseFile(file), ReadWarning(warning)});
        Action(row.action).trigger();
        ASSERT_TRUE(answerer->Done());
        EXPECT_TRUE(warning.startsWith(row.warningStart)) << warning.toStdString();
        EXPECT_EQ(Status(), row.warningStart);
    }
    EXPECT_TRUE(unit->Received().empty());
    EXPECT_EQ(unit->Memory(), before);
    EXPECT_TRUE(KeptFolders().isEmpty());
}

// Device > Compare with Unit... shows the same rows, and sends nothing.
TEST_F(DeviceMenuTest, CompareWithUnitShowsWhatWouldChangeAndSendsNothing) {
    const ThreeChanged bank;
    StartWith(HoldingThat(bank.held));
    const fs::path file = temp.Path() / "live.syx";
    fixtures::WriteFile(file, bank.file);
    PreviewSeen seen;
    const auto answerer = Answer({ChooseFile(file), ChooseBank("Bank A"), [&seen](QWidget& dialog) {
                                      auto* shown = ExpectDialog<CSendPreviewDlg>(dialog);
                                      ASSERT_NE(shown, nullptr);
                                      LookAt(*shown, seen);
                                      shown->reject();
                                  }});
    Action("actionCompareWithUnit").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_EQ(seen.changedSlots, QStringList({"A005", "A017", "A100"}));
    EXPECT_EQ(seen.summary, "3 of 128 presets differ from the unit's\n" + ToQString(file));
    EXPECT_EQ(seen.buttons, QStringList({"Close"}));
    EXPECT_TRUE(DumpReceived().empty());
    EXPECT_EQ(unit->Memory(), bank.held);
    EXPECT_TRUE(KeptFolders().isEmpty());
}

struct SendErrorCase {
    const char* name;
    fake::FakeUnitBehaviour behaviour;
    DeviceOutcome::Kind kind;
    const char* messageHolds;
    bool previewShows; // the unit's bank was read, and the fault came with the send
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
    std::deque<ModalAnswerer::Step> steps{ChooseFile(file)};
    // Where the unit answers the model query, the place is asked before the port is looked at.
    steps.push_back(ChoosePlace("A slot of Bank A"));
    steps.push_back(ChooseSlotNumber(0));
    if (GetParam().previewShows)
        steps.push_back(AnswerPreview(kSendChanged));
    steps.push_back(ReadWarning(warning));
    const auto answerer = Answer(std::move(steps));
    Action("actionSendFile").trigger();
    ASSERT_TRUE(answerer->Done());
    EXPECT_TRUE(warning.contains(QString::fromLatin1(GetParam().messageHolds)))
        << warning.toStdString();
    EXPECT_TRUE(warning.endsWith(HintOf(GetParam().kind))) << warning.toStdString();
    EXPECT_TRUE(warning.startsWith(Status())) << Status().toStdString();
}

fake::FakeUnitBehaviour Behaviour(void (*change)(fake::FakeUnitBehaviour&)) {
    fake::FakeUnitBehaviour behaviour = Holding();
    change(behaviour);
    return behaviour;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DeviceErrors, DeviceMenuSendErrorTest, ::testing::Values(
    SendErrorCase{"no_answer",   Behaviour([](auto& b) { b.model = std::nullopt; }), DeviceOutcome::Kind::NoAnswer,      "did not answer", false},
    SendErrorCase{"error_reply", Behaviour([](auto& b) { b.errorAtMessage = 3; }),   DeviceOutcome::Kind::UnitError,     "error",          true},
    SendErrorCase{"unplugged",   Behaviour([](auto& b) { b.hangUpAtMessage = 5; }),  DeviceOutcome::Kind::PortGone,      "USB cable",      true},
    SendErrorCase{"other_model", Behaviour([](auto& b) { b.model = 0x06; }),         DeviceOutcome::Kind::ModelMismatch, "XL",             false},
    SendErrorCase{"no_replies",  Behaviour([](auto& b) { b.replies = false; }),      DeviceOutcome::Kind::Timeout,       "did not reply",  true}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

struct BackupErrorCase {
    const char* name;
    fixtures::Bytes answer;
    DeviceOutcome::Kind kind;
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
    EXPECT_TRUE(warning.endsWith(HintOf(GetParam().kind))) << warning.toStdString();
}

fixtures::Bytes BrokenBank() {
    fixtures::Bytes bank = fake::NumberedBank(0);
    bank[100] ^= 0x01; // a wrong check byte in the first data block
    return bank;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DeviceErrors, DeviceMenuBackupErrorTest, ::testing::Values(
    BackupErrorCase{"short_dump",  fake::NumberedBank(0, 100), DeviceOutcome::Kind::ShortDump},
    BackupErrorCase{"broken_dump", BrokenBank(),               DeviceOutcome::Kind::BrokenDump},
    BackupErrorCase{"silence",     {},                         DeviceOutcome::Kind::NoAnswer}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

} // namespace
