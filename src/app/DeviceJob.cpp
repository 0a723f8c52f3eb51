#include "DeviceJob.h"

#include "DeviceProgressDlg.h"
#include "ScopedOverrideCursor.h"
#include "WorkerUiServices.h"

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
    const QScopedValueRollback running(g_running, true);
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    DeviceProgressDlg* dialogPointer = nullptr;
    WorkerUiServices services([&dialogPointer](const ProgressReport& progress) {
        if (dialogPointer != nullptr) {
            dialogPointer->ShowProgress(progress);
        }
    });
    DeviceProgressDlg dialog(
        title, presetLine, [&services] { services.RequestCancel(); }, owner);
    dialog.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    dialogPointer = &dialog;

    std::thread worker([&work, &services, &dialog] {
        work(services);
        QMetaObject::invokeMethod(
            &dialog, [&dialog] { dialog.Finish(); }, Qt::QueuedConnection);
    });
    dialog.exec();
    worker.join();
    dialogPointer = nullptr;
}
