/*
 * Lays out the progress dialog's label, bar, count line and Cancel, then updates them from
 * ProgressReports. Until a report with a total arrives, the bar's range is 0 to 0, which
 * QProgressBar shows as busy. Cancel, Escape and the close box all go through reject, which asks
 * the work to stop once and keeps the dialog open. Only after Finish can the dialog close.
 */
#include "DeviceProgressDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DeviceProgressDlg::DeviceProgressDlg(const QString& title, const QString& presetLine,
                                     std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent), m_presetLine(presetLine), m_onCancel(std::move(onCancel)),
      m_preset(new QLabel(this)), m_bar(new QProgressBar(this)), m_count(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Cancel, this)) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("deviceProgress"));
    m_preset->setObjectName(QStringLiteral("presetLabel"));
    m_preset->setTextFormat(Qt::PlainText);
    m_preset->setText(tr("Waiting for the unit..."));
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 0);
    m_count->setObjectName(QStringLiteral("countLabel"));
    // Room for 24 'M's keeps the count line from widening the dialog as its text grows.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preset);
    layout->addWidget(m_bar);
    layout->addWidget(m_count);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &DeviceProgressDlg::reject);
    // Started at construction, so the time-left estimate includes the wait before the first
    // preset.
    m_sinceStart.start();
}

void DeviceProgressDlg::ShowProgress(const ProgressReport& progress) {
    // Once a stop is asked, reports no longer overwrite the stopping notice.
    if (!progress.text.isEmpty() && !m_cancelAsked) {
        m_preset->setText(m_presetLine.arg(progress.text));
    }
    // A report without a total leaves the bar and the count as they were.
    if (progress.total > 0) {
        m_bar->setRange(0, static_cast<int>(progress.total));
        m_bar->setValue(static_cast<int>(progress.done));
        const QString count = tr("%1 of %2 presets").arg(progress.done).arg(progress.total);
        const QString left = TimeLeftText(m_sinceStart.elapsed(), progress.done, progress.total);
        //: %1 is "3 of 128 presets", %2 "about 1:05 left".
        m_count->setText(left.isEmpty() ? count : tr("%1, %2").arg(count, left));
    }
}

QString DeviceProgressDlg::TimeLeftText(qint64 elapsedMs, qint64 done, qint64 total) {
    // Nothing is shown before the first preset or once all are done, which also keeps the division
    // below from dividing by zero.
    if (done <= 0 || total <= done) {
        return {};
    }
    // The mean time per preset is projected onto the presets left and rounded up to whole seconds:
    // 20000 ms for 10 of 50 gives 20000*40/10 = 80000, then (80000+999)/1000 = 80, shown as "about
    // 1:20 left".
    const qint64 leftSeconds = (elapsedMs * (total - done) / done + 999) / 1000;
    return tr("about %1:%2 left")
        .arg(leftSeconds / 60)
        .arg(leftSeconds % 60, 2, 10, QLatin1Char('0'));
}

void DeviceProgressDlg::Finish() {
    // Marks the work as ended, so that a later reject closes the dialog instead of asking to stop.
    m_finished = true;
    accept();
}

void DeviceProgressDlg::reject() {
    if (m_finished) {
        QDialog::reject();
        return;
    }
    // A second Cancel while stopping does nothing, so onCancel runs at most once.
    if (m_cancelAsked) {
        return;
    }
    m_cancelAsked = true;
    m_preset->setText(tr("Stopping after the message under way..."));
    m_buttons->button(QDialogButtonBox::Cancel)->setEnabled(false);
    if (m_onCancel) {
        m_onCancel();
    }
}
