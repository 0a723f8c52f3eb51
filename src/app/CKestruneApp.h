// The program, and the one place where the app is wired together: the unit's ports and the Device
// menu's commands over them, the Qt services and the document that takes them, the main window
// over the document, and what follows a save: the window's BankSaved to AfterSave, answered by the
// QtSavedBankDesk over the same ports and commands.
#pragma once

#include <QObject>
#include <memory>

class CKestruneDoc;
class CMainFrame;
class DeviceCommands;
class QtSavedBankDesk;
class QtUiServices;
class UnitPorts;
struct SavedBank;

class CKestruneApp : public QObject {
    Q_OBJECT
public:
    CKestruneApp();
    ~CKestruneApp() override;

    // Creates the document and the main window and shows it with the default prompt. Needs a
    // QApplication; takes nothing from the command line.
    bool StartUp();
    // Help > About Kestrune...: the About box, modal over the main window.
    void OnAppAbout();
    // A bank was saved: sent to a connected unit or opened with the desktop's program, as the
    // user answers.
    void OnBankSaved(const SavedBank& saved);

    CKestruneDoc* Document() const { return m_doc.get(); }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    QtUiServices& Services() const { return *m_services; }
    // The ports, and the lister behind them: a test stands its fake unit in for the system's.
    UnitPorts& Ports() const { return *m_ports; }
    DeviceCommands& Device() const { return *m_device; }
    QtSavedBankDesk& Desk() const { return *m_desk; }

private:
    static void NameTheProgram();
    void ConnectTheWindow();

    std::unique_ptr<UnitPorts> m_ports;
    std::unique_ptr<DeviceCommands> m_device;
    std::unique_ptr<QtUiServices> m_services;
    std::unique_ptr<QtSavedBankDesk> m_desk;
    std::unique_ptr<CKestruneDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};
