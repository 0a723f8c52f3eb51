/*
 * Merges progress reported on a worker thread. Each report replaces the pending one under the
 * mutex, and only a report that finds none pending posts a queued call to m_receiver. On the
 * receiver's thread, that call hands the latest report to the sink.
 */
#include "WorkerProgress.h"

#include <QMetaObject>

WorkerProgress::WorkerProgress(ProgressSink sink) : m_sink(std::move(sink)) {}

void WorkerProgress::ReportProgress(const ProgressReport& progress) {
    bool deliveryPending = false;
    {
        const std::lock_guard lock(m_mutex);
        deliveryPending = m_latest.has_value();
        m_latest = progress;
    }
    if (!deliveryPending) {
        QMetaObject::invokeMethod(
            &m_receiver, [this] { DeliverLatest(); }, Qt::QueuedConnection);
    }
}

// On the GUI thread.
void WorkerProgress::DeliverLatest() {
    std::optional<ProgressReport> latest;
    {
        const std::lock_guard lock(m_mutex);
        // The swap empties m_latest, so the next report posts a new delivery.
        latest.swap(m_latest);
    }
    if (latest.has_value() && m_sink) {
        m_sink(*latest);
    }
}
