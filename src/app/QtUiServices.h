// The workflows' services on the desktop: the main form's status text, Qt message boxes and file
// dialogs owned by the main window, the desktop's file associations and the Reorder dialog.
#pragma once

#include "DeviceCommands.h"
#include "UnitPorts.h"
#include "document/UiServices.h"

#include <QElapsedTimer>

class QWidget;

class QtUiServices final : public UiServices {
public:
    QtUiServices();
    // The ports, and the lister behind them: a test stands its fake unit in for the system's.
    UnitPorts& Ports() { return m_ports; }
    DeviceCommands& Device() { return m_device; }

    void SetStatusText(const QString& text) override;
    bool AskKeepFirst128(qsizetype found) override;
    bool OfferToOpenSavedBank(const QString& path) override;
    void Tell(const QString& text) override;
    // One warning listing the first few, then how many more.
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override;
    bool RunReorderDialog(QStringList& presetPaths) override;
    // Lets the window paint what changed, a few times a second at most; draws nothing itself.
    void ReportProgress(const ProgressReport& progress) override;
    // Nothing in the window asks to stop yet.
    bool CancelRequested() override;

private:
    // The main window, or none before it exists.
    static QWidget* OwnerWindow();

    QElapsedTimer m_sinceEventsRan;
    UnitPorts m_ports;
    DeviceCommands m_device{m_ports};
};
