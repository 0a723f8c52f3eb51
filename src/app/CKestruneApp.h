// The program: the one document, its Qt services and the main window, from start-up until the
// window is closed.
#pragma once

#include <QObject>
#include <memory>

class CKestruneDoc;
class CMainFrame;
class QtUiServices;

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

    CKestruneDoc* Document() const { return m_doc.get(); }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    QtUiServices* Services() const { return m_services.get(); }

private:
    std::unique_ptr<QtUiServices> m_services;
    std::unique_ptr<CKestruneDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};
