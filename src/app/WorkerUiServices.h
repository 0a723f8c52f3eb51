// The services a device workflow gets on its worker thread. The workflow only reports progress
// and asks whether to stop: progress is posted to the GUI thread (the latest report only, so a
// fast send cannot flood the event queue), and the cancel request is an atomic flag. Everything
// else is answered without a dialog, since a worker thread may show none.
#pragma once

#include "document/UiServices.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

class WorkerUiServices final : public UiServices {
public:
    using ProgressSink = std::function<void(const ProgressReport&)>;

    // Made on the GUI thread; `sink` runs there, only while these services exist.
    explicit WorkerUiServices(ProgressSink sink);

    // From any thread: the workflow stops between two messages.
    void RequestCancel() { m_cancel.store(true); }

    void ReportProgress(const ProgressReport& progress) override;
    bool CancelRequested() override { return m_cancel.load(); }

    void SetStatusText(const QString&) override {}
    bool AskKeepFirst128(qsizetype) override { return false; }
    bool OfferToOpenSavedBank(const QString&, const QString&) override { return false; }
    void Tell(const QString&) override {}
    void TellSkippedEntries(const std::vector<SkippedEntry>&) override {}
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> BrowseForFolder(const QString&) override { return std::nullopt; }
    void OpenWithAssociatedProgram(const QString&) override {}
    std::optional<ReorderAnswer> RunReorderDialog(const ReorderRequest&) override {
        return std::nullopt;
    }
    bool AskBuildEmptyBank() override { return false; }
    std::optional<QString> AssociatedProgramName(const QString&) override { return std::nullopt; }
    std::optional<QString> ConnectedUnitPort() override { return std::nullopt; }
    bool OfferToSendSavedBank(const QString&, const QString&, QChar) override { return false; }
    void SendSavedBank(const QString&, const QString&) override {}

private:
    void DeliverLatest();

    ProgressSink m_sink;
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::optional<ProgressReport> m_latest; // reported and not yet delivered
    // Last, so that it goes first: deliveries still posted to it are dropped with it.
    QObject m_receiver;
};
