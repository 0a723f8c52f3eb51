#include "CKestruneApp.h"

#include "AfterSave.h"
#include "AppIcon.h"
#include "CAboutDlg.h"
#include "CKestruneView.h"
#include "CMainFrame.h"
#include "QtUiServices.h"
#include "document/CKestruneDoc.h"

#include <QApplication>

// The services exist from the start, so that a test can set the ports before StartUp.
CKestruneApp::CKestruneApp() : m_services(std::make_unique<QtUiServices>()) {}

// The frame goes first: its view is what the services and the document talk to.
CKestruneApp::~CKestruneApp() {
    m_frame.reset();
    m_doc.reset();
    m_services.reset();
}

bool CKestruneApp::StartUp() {
    NameTheProgram();
    // The document asks and shows through the services, and reports its progress to them.
    m_doc = std::make_unique<CKestruneDoc>(*m_services, *m_services);
    m_frame = std::make_unique<CMainFrame>(*m_doc, &m_services->Device());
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

void CKestruneApp::OnBankSaved(const SavedBank& saved) {
    OfferSavedBank(saved, *m_services);
}

void CKestruneApp::OnAppAbout() {
    CAboutDlg about(m_frame.get());
    about.exec();
}
