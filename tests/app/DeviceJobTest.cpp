// Device work on its worker thread: the window's event loop runs while it waits, progress reaches
// the dialog on the GUI thread, and Cancel reaches the work as a flag between two steps.
#include "app/DeviceJob.h"
#include "ModalAnswerer.h"
#include "app/DeviceProgressDlg.h"
#include "files/WorkProgress.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Returns null when no modal widget is in front, or when the one in front is not the progress
// dialog, so callers check before use.
DeviceProgressDlg* FrontProgressDialog() {
    return qobject_cast<DeviceProgressDlg*>(QApplication::activeModalWidget());
}

TEST(DeviceJobTest, EventLoopRunsAndProgressShowsWhileTheWorkWaits) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    QString presetShown;
    QString countShown;
    std::atomic<bool> sawDialog{false};
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (DeviceProgressDlg* dialog = FrontProgressDialog()) {
            sawDialog = true;
            presetShown = dialog->findChild<QLabel*>("presetLabel")->text();
            countShown = dialog->findChild<QLabel*>("countLabel")->text();
        }
    });
    // The 20 ms sampling keeps overwriting the two strings, so after the dialog closes they hold
    // the last report it showed.
    look.start(20);
    Qt::HANDLE workerThread = nullptr;
    // Run returns only once the work has ended; the lambda runs on another thread and reaches the
    // dialog only through the WorkProgress it is given.
    DeviceJob::Run(nullptr, "Sending", "Sending %1", [&](WorkProgress& services) {
        workerThread = QThread::currentThreadId();
        for (int preset = 1; preset <= 4; ++preset) {
            // The last report is {3, 4, "A004 Clean"}, which the preset label shows through the
            // "Sending %1" pattern, as the later check expects.
            services.ReportProgress({preset - 1, 4, QStringLiteral("A00%1 Clean").arg(preset)});
            std::this_thread::sleep_for(150ms);
        }
    });
    EXPECT_FALSE(DeviceJob::Running());
    EXPECT_NE(workerThread, QThread::currentThreadId());
    EXPECT_TRUE(sawDialog.load());
    // The timer kept firing through the 600 ms the work waited.
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(presetShown, "Sending A004 Clean");
    // Three presets done in about 450 ms leaves about 150 ms for the fourth, so the estimate reads
    // under ten seconds.
    EXPECT_TRUE(countShown.startsWith("3 of 4 presets, about 0:0")) << countShown.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(DeviceJobTest, CancelReachesTheWorkAndTheDialogWaitsForItToStop) {
    std::atomic<int> stepsAfterCancel{-1};
    bool stillShownAfterCancel = false;
    QTimer cancel;
    cancel.setSingleShot(true);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        DeviceProgressDlg* dialog = FrontProgressDialog();
        // A failed ASSERT here leaves only the lambda, so the work runs all 1000 steps, and the
        // step-count bound below then fails.
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        // Read right after the click: the dialog stays shown, with Cancel disabled, until the work
        // sees the flag and returns.
        stillShownAfterCancel = dialog->isVisible();
        EXPECT_FALSE(
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->isEnabled());
    });
    cancel.start(200);
    int steps = 0;
    DeviceJob::Run(nullptr, "Sending", "Sending %1", [&](WorkProgress& services) {
        // The flag is checked before each 20 ms sleep, so a click at about 200 ms stops the loop
        // near step 10, inside the bounds checked below.
        for (steps = 0; steps < 1000; ++steps) {
            if (services.CancelRequested()) {
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    });
    EXPECT_TRUE(stillShownAfterCancel);
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps, 1000);
}

TEST(DeviceJobTest, TimeLeftFollowsThePaceSoFar) {
    // clang-format off
    struct Row { qint64 elapsedMs, done, total; const char* text; };
    // The rows fit elapsed × (total − done) / done: 10000 × 64 / 64 is 10 s, and 500 × 127 / 1 is
    // 63.5 s, shown as 1:04. With none done there is no pace yet, and with all done nothing is
    // left, so both give empty text.
    const Row rows[] = {
        {10000,   0, 128, ""},
        {10000,  64, 128, "about 0:10 left"},
        {  500,   1, 128, "about 1:04 left"},
        {10000, 128, 128, ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(DeviceProgressDlg::TimeLeftText(row.elapsedMs, row.done, row.total), row.text)
            << row.done << " of " << row.total;
    }
}

} // namespace
