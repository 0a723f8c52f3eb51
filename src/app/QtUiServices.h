// The workflows' services on the desktop: the main form's status text, Qt message boxes and file
// dialogs owned by the main window and the Reorder dialog (UiServices), and the build's progress
// dialog with Cancel (WorkProgress). What is offered after a save is QtSavedBankDesk's.
#pragma once

#include "document/UiServices.h"
#include "files/WorkProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>

#include <QProgressDialog>
class QWidget;

class QtUiServices final : public UiServices, public WorkProgress {
public:
    QtUiServices();
    QtUiServices(const QtUiServices&) = delete;
    QtUiServices& operator=(const QtUiServices&) = delete;
    ~QtUiServices() override;

    void SetStatusText(const QString& text) override;
    // The last status text set, as the workflow gave it ("&&" for "&").
    const QString& StatusText() const { return m_statusText; }
    KeepFirst128 AskKeepFirst128(qsizetype found) override;
    void Tell(const QString& text) override;
    // One warning listing the first few, then how many more.
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    std::optional<ReorderAnswer> RunReorderDialog(const ReorderRequest& request) override;
    EmptyBank AskBuildEmptyBank() override;
    // Lets the window paint what changed, a few times a second at most. Work that has lasted
    // longer than kShowProgressAfterMs gets a progress dialog with Cancel, modal to the window,
    // which then takes the user's input too.
    void ReportProgress(const ProgressReport& progress) override;
    // True once Cancel of the progress dialog was pressed, until the next dialog or status text.
    bool CancelRequested() override;

    static constexpr qint64 kShowProgressAfterMs = 500;
    // The progress dialog while one shows, for tests.
    QProgressDialog* ProgressDialog() const { return m_progress; }

private:
    // Any other call than progress ends the work that reported it: the dialog goes.
    void EndProgress();
    // Runs the window's events a few times a second; shows the progress dialog once work has
    // lasted long enough.
    void LetWindowCatchUp();

    QElapsedTimer m_sinceEventsRan;
    QElapsedTimer m_sinceWorkBegan;
    QPointer<QProgressDialog> m_progress;
    bool m_cancelRequested = false;
    ProgressReport m_lastReport;
    bool m_reportShown = false; // the dialog shows m_lastReport
    QString m_statusText;
};
