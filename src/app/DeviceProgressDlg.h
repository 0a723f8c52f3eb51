// What a send or backup shows while it runs: the preset under way (slot and name), presets done
// of total, the time left, and Cancel. Cancel asks the work to stop between two messages; the
// dialog stays until the work has ended, and closes itself then.
#pragma once

#include "files/WorkProgress.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>

class QDialogButtonBox;
class QLabel;
class QProgressBar;

class DeviceProgressDlg : public QDialog {
    Q_OBJECT
public:
    // `presetLine` says what happens to the preset shown, %1 standing for it ("Sending %1").
    DeviceProgressDlg(const QString& title, const QString& presetLine,
                      std::function<void()> onCancel, QWidget* parent = nullptr);

    void ShowProgress(const ProgressReport& progress);
    // The work ended: the dialog closes.
    void Finish();

    // "about 1:05 left" from the time the presets done took.
    static QString TimeLeftText(qint64 elapsedMs, qint64 done, qint64 total);

    // Escape and the close box ask to stop, as Cancel does.
    void reject() override;

private:
    QString m_presetLine;
    std::function<void()> m_onCancel;
    QLabel* m_preset;
    QProgressBar* m_bar;
    QLabel* m_count;
    QDialogButtonBox* m_buttons;
    QElapsedTimer m_sinceStart;
    bool m_cancelAsked = false;
    bool m_finished = false;
};
