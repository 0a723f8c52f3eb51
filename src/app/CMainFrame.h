// The main window: a frame around the form, as wide as the form and as high as its status text
// needs, the File and Help menus, the keyboard commands, and the delivery of dropped files and
// folders to the document.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <deque>

class CKestruneDoc;
class CKestruneView;
class QMimeData;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CKestruneDoc& doc);

    CKestruneView& View() const { return *m_view; }

    // Hands each path to the document in turn, under a wait cursor. Paths that arrive while a
    // workflow runs wait for it to end.
    void OpenPaths(const QStringList& paths);

    // The local files and folders of a drop, absolute, in the order the drop lists them.
    static QStringList LocalPathsOf(const QMimeData& mimeData);

signals:
    // Help > About Kestrune...
    void AboutRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ChooseStyles();
    void CreateMenu();
    void CreateCommandKeys();
    void OnFileNew();
    void OnFileOpen();
    void OnBuildBankFromFolder();
    void RunPendingPaths();
    void OpenOnePath(const QString& path);

    CKestruneDoc& m_doc;
    CKestruneView* m_view;
    std::deque<QString> m_pendingPaths;
    bool m_runningPaths = false;
};
