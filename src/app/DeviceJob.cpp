/*
 * Runs device work on a std::thread while the GUI thread waits in the progress dialog's exec().
 * The worker's reports reach the dialog through WorkerProgress's callback, and Cancel in the
 * dialog asks WorkerProgress to stop. When the work returns, the worker queues Finish onto the
 * dialog, which closes it; only then is the thread joined.
 */
#include "DeviceJob.h"

#include "DeviceProgressDlg.h"
#include "ScopedOverrideCursor.h"
#include "WorkerProgress.h"

#include <QMetaObject>
#include <QScopedValueRollback>
#include <thread>

namespace {

// Jobs start and end on the GUI thread only.
bool g_running = false;

} // namespace

bool DeviceJob::Running() {
    return g_running;
}

void DeviceJob::Run(QWidget* owner, const QString& title, const QString& presetLine,
                    const Work& work) {
    // g_running holds true for all of Run and is restored on return, so Running() answers true
    // while the dialog is up.
    const QScopedValueRollback running(g_running, true);
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    DeviceProgressDlg* dialogPointer = nullptr;
    WorkerProgress progress([&dialogPointer](const ProgressReport& report) {
        if (dialogPointer != nullptr) {
            dialogPointer->ShowProgress(report);
        }
    });
    DeviceProgressDlg dialog(
        title, presetLine, [&progress] { progress.RequestCancel(); }, owner);
    dialog.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    dialogPointer = &dialog;

    std::thread worker([&work, &progress, &dialog] {
        work(progress);
        QMetaObject::invokeMethod(
            &dialog, [&dialog] { dialog.Finish(); }, Qt::QueuedConnection);
    });
    // exec returns only after the queued Finish, so join waits just for the thread's last steps,
    // and the references the lambdas hold stay valid until then.
    dialog.exec();
    worker.join();
    dialogPointer = nullptr;
}
