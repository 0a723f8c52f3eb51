// The main window: a frame around the form, as wide as the form and as high as its status text
// needs, the File and Help menus, the keyboard commands, and the delivery of dropped files and
// folders to the document.
#pragma once

#include "device/alsa/PortAnnouncements.h"
#include "document/WorkflowOutcome.h"

#include <QMainWindow>
#include <QStringList>
#include <deque>
#include <memory>

class CKestruneDoc;
class CKestruneView;
class DeviceCommands;
class QMimeData;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // With device commands, the window has a Device menu.
    explicit CMainFrame(CKestruneDoc& doc, DeviceCommands* device = nullptr);

    CKestruneView& View() const { return *m_view; }

    // Hands each path to the document in turn, under a wait cursor. Paths that arrive while a
    // workflow runs wait for it to end.
    void OpenPaths(const QStringList& paths);

    // The local files and folders of a drop, absolute, in the order the drop lists them.
    static QStringList LocalPathsOf(const QMimeData& mimeData);

signals:
    // Help > About Kestrune...
    void AboutRequested();
    // A dropped or chosen folder became a saved bank; what follows is the app's to offer. Runs
    // before the next path waiting is handed over.
    void BankSaved(const SavedBank& saved);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ChooseStyles();
    void CreateMenu();
    void CreateDeviceMenu();
    // Runs a Device command; paths dropped meanwhile wait for it to end.
    void RunDeviceCommand(void (DeviceCommands::*command)());
    void CreateCommandKeys();
    void OnFileNew();
    void OnFileOpen();
    void OnBuildBankFromFolder();
    void RunPendingPaths();
    void OpenOnePath(const QString& path);

    CKestruneDoc& m_doc;
    DeviceCommands* m_device;
    std::unique_ptr<device::PortAnnouncements> m_portAnnouncements; // none without a sequencer
    CKestruneView* m_view;
    std::deque<QString> m_pendingPaths;
    bool m_runningPaths = false;
};
