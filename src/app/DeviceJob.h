// Runs one piece of device work (a send or a backup) on a worker thread while a modal progress
// dialog over the main window shows how far it came. The GUI thread's event loop runs all along,
// so the window paints and its timers fire; the modal dialog keeps a second job from starting.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class WorkProgress;

class DeviceJob {
public:
    // The work gets thread-safe progress and the cancel request, and nothing else.
    using Work = std::function<void(WorkProgress& progress)>;

    // Returns when the work has ended, after the dialog has closed.
    static void Run(QWidget* owner, const QString& title, const QString& presetLine,
                    const Work& work);
    // Whether a job runs now.
    static bool Running();
};
