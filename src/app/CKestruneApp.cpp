#include "CKestruneApp.h"

#include "AfterSave.h"
#include "AppIcon.h"
#include "CAboutDlg.h"
#include "CKestruneView.h"
#include "CMainFrame.h"
#include "DeviceCommands.h"
#include "QtSavedBankDesk.h"
#include "QtUiServices.h"
#include "UnitPorts.h"
#include "document/CKestruneDoc.h"
#include "document/WorkflowTexts.h"

#include <QApplication>

// The ports and the services exist from the start, so that a test can set them before StartUp.
CKestruneApp::CKestruneApp()
    : m_ports(std::make_unique<UnitPorts>()), m_device(std::make_unique<DeviceCommands>(*m_ports)),
      m_services(std::make_unique<QtUiServices>()),
      m_desk(std::make_unique<QtSavedBankDesk>(*m_ports, *m_device)) {}

// The frame goes first: its view is what the services and the document talk to.
CKestruneApp::~CKestruneApp() {
    m_frame.reset();
    m_doc.reset();
    m_desk.reset();
    m_services.reset();
    m_device.reset();
    m_ports.reset();
}

bool CKestruneApp::StartUp() {
    NameTheProgram();
    // The document asks and shows through the services, and reports its progress to them.
    m_doc = std::make_unique<CKestruneDoc>(*m_services, *m_services);
    m_frame = std::make_unique<CMainFrame>(*m_doc, m_device.get());
    ConnectTheWindow();

    m_doc->BeginNewDocument();
    m_frame->View().FitFrameToForm();
    m_frame->show();
    m_frame->repaint();
    return true;
}

// Names the per-user settings location; the program reads and writes nothing there.
void CKestruneApp::NameTheProgram() {
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrune"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    QApplication::setWindowIcon(AppIcon());
}

void CKestruneApp::ConnectTheWindow() {
    connect(m_frame.get(), &CMainFrame::AboutRequested, this, &CKestruneApp::OnAppAbout);
    connect(m_frame.get(), &CMainFrame::BankSaved, this, &CKestruneApp::OnBankSaved);
}

// The status says where the bank went until the next drop; a send made from it adds below how it
// went, and keeps the button to the folder where the old presets are.
void CKestruneApp::OnBankSaved(const SavedBank& saved) {
    const QString whereSaved = m_services->StatusText();
    CKestruneView& view = m_frame->View();
    const QString shownBefore = view.StatusText();
    OfferSavedBank(saved, *m_desk);
    const QString told = view.StatusText();
    const QString folder = view.OfferedFolder();
    if (told == shownBefore) {
        m_services->SetStatusText(whereSaved);
        return;
    }
    // The view shows "&&" as "&": the send's words escaped again to be shown as they read.
    m_services->SetStatusText(whereSaved + u'\n' + WorkflowTexts::ForStatusText(told));
    view.OfferFolder(folder);
}

void CKestruneApp::OnAppAbout() {
    CAboutDlg about(m_frame.get());
    about.exec();
}
