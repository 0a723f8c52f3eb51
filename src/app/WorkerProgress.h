// The progress a device workflow reports on its worker thread. The workflow only reports progress
// and asks whether to stop: progress is posted to the GUI thread (the latest report only, so a
// fast send cannot flood the event queue), and the cancel request is an atomic flag. A worker
// thread may show no dialog, and this offers none.
#pragma once

#include "files/WorkProgress.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

class WorkerProgress final : public WorkProgress {
public:
    using ProgressSink = std::function<void(const ProgressReport&)>;

    // Made on the GUI thread; `sink` runs there, only while it exists.
    explicit WorkerProgress(ProgressSink sink);

    // From any thread: the workflow stops between two messages.
    void RequestCancel() { m_cancel.store(true); }

    void ReportProgress(const ProgressReport& progress) override;
    bool CancelRequested() override { return m_cancel.load(); }

private:
    void DeliverLatest();

    ProgressSink m_sink;
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::optional<ProgressReport> m_latest; // reported and not yet delivered
    // Last, so that it goes first: deliveries still posted to it are dropped with it.
    QObject m_receiver;
};
