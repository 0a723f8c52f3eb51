#include "CMainFrame.h"

#include "AppIcon.h"
#include "CKestruneView.h"
#include "DeviceCommands.h"
#include "DeviceJob.h"
#include "KestruneVersion.h"
#include "ScopedOverrideCursor.h"
#include "document/CKestruneDoc.h"
#include "files/NativeName.h"
#include "files/ResolvedPath.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

namespace {

// Keys of the usual desktop commands that this program has no use for. They are taken and do
// nothing, so that no widget acts on them either: Save in particular must never touch a file.
struct InertCommand {
    const char* name;
    QList<QKeySequence> keys;
};

QList<InertCommand> InertCommands() {
    return {
        {"actionSave", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {"actionUndo",
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {"actionCut",
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {"actionCopy",
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {"actionPaste",
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {"actionNextPane", {QKeySequence(Qt::Key_F6)}},
        {"actionPrevPane", {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
    };
}

// How often the Device menu looks again for the unit.
constexpr int kUnitPresenceLookMs = 3000;

} // namespace

CMainFrame::CMainFrame(CKestruneDoc& doc, DeviceCommands* device)
    : m_doc(doc), m_device(device), m_view(new CKestruneView(this)) {
    setWindowTitle(QStringLiteral("Kestrune " KESTRUNE_VERSION));
    setWindowIcon(AppIcon());
    setCentralWidget(m_view);
    connect(m_view, &CKestruneView::FolderOpenRequested, this, [this](const QString& folder) {
        if (m_device != nullptr)
            m_device->OpenFolder(folder);
    });
    CreateMenu();
    CreateCommandKeys();
    ChooseStyles();
    setAcceptDrops(true);
}

void CMainFrame::ChooseStyles() {
    // A caption with the system menu and a close box: no sizing border, no minimise or
    // maximise box. The size itself is pinned by CKestruneView::FitFrameToForm.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

void CMainFrame::CreateMenu() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* build = file->addAction(tr("&Build Bank from Folder..."));
    build->setObjectName(QStringLiteral("actionBuildBank"));
    build->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(build, &QAction::triggered, this, &CMainFrame::OnBuildBankFromFolder);
    QAction* extract = file->addAction(tr("&Extract Bank..."));
    extract->setObjectName(QStringLiteral("actionOpen"));
    extract->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(extract, &QAction::triggered, this, &CMainFrame::OnFileOpen);
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    if (m_device != nullptr) {
        CreateDeviceMenu();
    }

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About Kestrune..."));
    about->setObjectName(QStringLiteral("actionAbout"));
    connect(about, &QAction::triggered, this, &CMainFrame::AboutRequested);
}

// Sending is always a choice made here: nothing else (a drop in particular) sends to the unit.
void CMainFrame::CreateDeviceMenu() {
    QMenu* deviceMenu = menuBar()->addMenu(tr("&Device"));
    deviceMenu->setObjectName(QStringLiteral("menuDevice"));
    // Which unit and port the commands below will use; looked at again every few seconds, so a
    // unit plugged in or out shows without a restart.
    QAction* presence = deviceMenu->addAction(m_device->UnitPresence());
    presence->setObjectName(QStringLiteral("actionUnitPresence"));
    presence->setEnabled(false);
    deviceMenu->addSeparator();
    auto* presenceTimer = new QTimer(this);
    presenceTimer->setObjectName(QStringLiteral("unitPresenceTimer"));
    connect(presenceTimer, &QTimer::timeout, this,
            [this, presence] { presence->setText(m_device->UnitPresence()); });
    presenceTimer->start(kUnitPresenceLookMs);
    // Where the sequencer announces ports coming and going, a unit plugged in or out shows at
    // once; the look every few seconds stays for what it does not announce (a unit without its
    // firmware has no port to announce).
    m_portAnnouncements = device::PortAnnouncements::Open();
    if (m_portAnnouncements) {
        auto* announced =
            new QSocketNotifier(m_portAnnouncements->Descriptor(), QSocketNotifier::Read, this);
        connect(announced, &QSocketNotifier::activated, this, [this, presence] {
            if (m_portAnnouncements->TakeAnnouncements())
                presence->setText(m_device->UnitPresence());
        });
    }
    struct Entry {
        const char* text;
        const char* name;
        void (DeviceCommands::*command)();
    };
    const Entry entries[] = {
        {QT_TR_NOOP("&Send File to Unit..."), "actionSendFile", &DeviceCommands::SendFileToUnit},
        {QT_TR_NOOP("&Compare with Unit..."), "actionCompareWithUnit",
         &DeviceCommands::CompareWithUnit},
        {QT_TR_NOOP("&Back Up Bank..."), "actionBackUpBank", &DeviceCommands::BackUpBank},
        {QT_TR_NOOP("Back Up &Everything..."), "actionBackUpEverything",
         &DeviceCommands::BackUpEverything},
        {QT_TR_NOOP("&Restore Backup..."), "actionRestoreBackup", &DeviceCommands::RestoreBackup},
        {QT_TR_NOOP("&Ports..."), "actionPorts", &DeviceCommands::ChoosePort},
    };
    for (const Entry& entry : entries) {
        QAction* action = deviceMenu->addAction(tr(entry.text));
        action->setObjectName(QString::fromLatin1(entry.name));
        connect(action, &QAction::triggered, this,
                [this, command = entry.command] { RunDeviceCommand(command); });
    }
    // No second send or backup while one runs, nor while a drop's workflow runs.
    connect(deviceMenu, &QMenu::aboutToShow, this, [this, deviceMenu, presence] {
        presence->setText(m_device->UnitPresence());
        for (QAction* action : deviceMenu->actions()) {
            if (action != presence)
                action->setEnabled(!DeviceJob::Running() && !m_runningPaths);
        }
    });
}

void CMainFrame::RunDeviceCommand(void (DeviceCommands::*command)()) {
    if (DeviceJob::Running() || m_runningPaths) {
        return;
    }
    {
        const QScopedValueRollback running(m_runningPaths, true);
        (m_device->*command)();
    }
    activateWindow();
    if (!m_pendingPaths.empty()) {
        RunPendingPaths();
    }
}

void CMainFrame::CreateCommandKeys() {
    auto* fileNew = new QAction(this);
    fileNew->setObjectName(QStringLiteral("actionNew"));
    fileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(fileNew, &QAction::triggered, this, &CMainFrame::OnFileNew);
    addAction(fileNew);

    for (const InertCommand& command : InertCommands()) {
        auto* inert = new QAction(this);
        inert->setObjectName(QString::fromLatin1(command.name));
        inert->setShortcuts(command.keys);
        addAction(inert);
    }
}

void CMainFrame::OnFileNew() {
    m_doc.BeginNewDocument();
    m_view->FitFrameToForm();
}

// The chosen file goes the way a dropped one does, so a folder typed in builds a bank.
void CMainFrame::OnFileOpen() {
    QFileDialog dialog(this, tr("Open"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // "*" rather than "*.*", so that names without a dot show too.
    dialog.setNameFilters({tr("Sysex Files (*.syx)"), tr("All Files (*)")});
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    activateWindow();
    if (chosen)
        OpenPaths({dialog.selectedFiles().constFirst()});
}

void CMainFrame::OnBuildBankFromFolder() {
    QFileDialog dialog(this, tr("Choose the folder that holds your presets"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    activateWindow();
    if (chosen)
        OpenPaths({dialog.selectedFiles().constFirst()});
}

QStringList CMainFrame::LocalPathsOf(const QMimeData& mimeData) {
    QStringList paths;
    for (const QUrl& url : mimeData.urls()) {
        if (url.isLocalFile()) {
            paths.append(ResolvedPath(PathOfLocalFileUrl(url)));
        }
    }
    return paths;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() != nullptr && !LocalPathsOf(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData() != nullptr && !LocalPathsOf(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QStringList paths =
        event->mimeData() != nullptr ? LocalPathsOf(*event->mimeData()) : QStringList();
    if (paths.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    raise();
    activateWindow();
    // The workflows run modal dialogs; running them once the drop has returned lets the program
    // the files came from finish its drag instead of waiting for the whole bank build.
    QTimer::singleShot(0, this, [this, paths] { OpenPaths(paths); });
}

void CMainFrame::OpenPaths(const QStringList& paths) {
    m_pendingPaths.insert(m_pendingPaths.end(), paths.begin(), paths.end());
    if (!m_runningPaths) {
        RunPendingPaths();
    }
}

void CMainFrame::RunPendingPaths() {
    const QScopedValueRollback running(m_runningPaths, true);
    const ScopedOverrideCursor wait(Qt::WaitCursor);
    while (!m_pendingPaths.empty()) {
        const QString path = m_pendingPaths.front();
        m_pendingPaths.pop_front();
        OpenOnePath(path);
    }
}

void CMainFrame::OpenOnePath(const QString& path) {
    // A successful open records the path in the document itself.
    const WorkflowOutcome outcome = m_doc.OpenPath(path);
    if (outcome.saved)
        emit BankSaved(*outcome.saved);
    if (outcome.Succeeded())
        m_view->FitFrameToForm();
}
