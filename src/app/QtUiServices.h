// The workflows' services on the desktop: the main form's status text, Qt message boxes and file
// dialogs owned by the main window and the Reorder dialog (UiServices); the build's progress
// dialog with Cancel (WorkProgress); the desktop's file associations and the connected unit for
// what the app offers after a save (SavedBankDesk).
#pragma once

#include "DeviceCommands.h"
#include "SavedBankDesk.h"
#include "UnitPorts.h"
#include "document/UiServices.h"
#include "files/WorkProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>

#include <QProgressDialog>
class QWidget;

class QtUiServices final : public UiServices, public WorkProgress, public SavedBankDesk {
public:
    QtUiServices();
    QtUiServices(const QtUiServices&) = delete;
    QtUiServices& operator=(const QtUiServices&) = delete;
    ~QtUiServices() override;

    // The ports, and the lister behind them: a test stands its fake unit in for the system's.
    UnitPorts& Ports() { return m_ports; }
    DeviceCommands& Device() { return m_device; }

    void SetStatusText(const QString& text) override;
    KeepFirst128 AskKeepFirst128(qsizetype found) override;
    OpenWithProgram OfferToOpenSavedBank(const QString& path, const QString& programName) override;
    void Tell(const QString& text) override;
    // One warning listing the first few, then how many more.
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    std::optional<ReorderAnswer> RunReorderDialog(const ReorderRequest& request) override;
    EmptyBank AskBuildEmptyBank() override;
    // The name of the desktop's default program for the file's type (its .desktop entry's
    // Name, as xdg-mime tells it), or none when there is none or it cannot be told.
    std::optional<QString> AssociatedProgramName(const QString& path) override;
    // The device node of the port chosen in Device > Ports..., else of the one port that names
    // the unit; none when there is none.
    std::optional<QString> ConnectedUnitPort() override;
    SendToUnit OfferToSendSavedBank(const QString& path, const QString& modelName,
                                    QChar bankLetter) override;
    // Runs the send as the Device menu does, with its progress dialog and Cancel; returns when it
    // ended, failures told.
    void SendSavedBank(const QString& path, const QString& port) override;
    // Lets the window paint what changed, a few times a second at most. Work that has lasted
    // longer than kShowProgressAfterMs gets a progress dialog with Cancel, modal to the window,
    // which then takes the user's input too.
    void ReportProgress(const ProgressReport& progress) override;
    // True once Cancel of the progress dialog was pressed, until the next dialog or status text.
    bool CancelRequested() override;

    // Where AssociatedProgramName asks; the desktop (xdg-mime) unless replaced, as tests do.
    using ProgramLookup = std::function<std::optional<QString>(const QString& path)>;
    void SetProgramLookup(ProgramLookup lookup) { m_programLookup = std::move(lookup); }
    static std::optional<QString> DesktopProgramFor(const QString& path);

    static constexpr qint64 kShowProgressAfterMs = 500;
    // The progress dialog while one shows, for tests.
    QProgressDialog* ProgressDialog() const { return m_progress; }

private:
    // Any other call than progress ends the work that reported it: the dialog goes.
    void EndProgress();
    // Runs the window's events a few times a second; shows the progress dialog once work has
    // lasted long enough.
    void LetWindowCatchUp();

    ProgramLookup m_programLookup = &QtUiServices::DesktopProgramFor;
    QElapsedTimer m_sinceEventsRan;
    QElapsedTimer m_sinceWorkBegan;
    QPointer<QProgressDialog> m_progress;
    bool m_cancelRequested = false;
    ProgressReport m_lastReport;
    bool m_reportShown = false; // the dialog shows m_lastReport
    UnitPorts m_ports;
    DeviceCommands m_device{m_ports};
};
