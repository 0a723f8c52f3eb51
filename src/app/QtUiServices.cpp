/*
 * Carries out the workflows' UI requests with Qt dialogs and runs the progress dialog of long
 * work. Each request other than progress first calls EndProgress, so the progress dialog goes
 * before any message box, file dialog, Reorder dialog or status text, and the next work is timed
 * afresh. ReportProgress and CancelRequested both pass through LetWindowCatchUp, which limits how
 * often events run, creates the progress dialog once work has lasted long enough, and puts the
 * last report into it.
 */
#include "QtUiServices.h"

#include "CKestruneView.h"
#include "MessageBoxes.h"
#include "ScopedOverrideCursor.h"
#include "document/WorkflowTexts.h"
#include "reorder/CBankReorderDlg.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

#include <algorithm>
#include <climits>
#include <string_view>

// The file dialogs are Qt's own rather than the desktop's: they behave the same on every
// desktop, the folder browser always has a field to type a path in, and tests can answer them.
//
// Workflows run under the wait cursor of the drop. While one of these dialogs waits for the
// user, the ordinary arrow shows instead (ArrowCursor), as it would over any dialog.

namespace {

// How often long work lets the window catch up with what it was told.
constexpr qint64 kEventIntervalMs = 100;

// A string_view need not end in a null character, so its size is passed on rather than read up to
// a terminator.
QString ModelNameOf(uint8_t modelByte) {
    const std::string_view name = sysex::ModelName(modelByte);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

using MessageBoxes::OwnerWindow;
using Reply = MessageBoxes::Reply;

} // namespace

QtUiServices::QtUiServices() = default;

QtUiServices::~QtUiServices() {
    delete m_progress;
}

void QtUiServices::SetStatusText(const QString& text) {
    EndProgress();
    m_statusText = text;
    // The text is kept in m_statusText even when there is no main view to show it, so StatusText
    // still returns it.
    if (g_pMainView != nullptr) {
        g_pMainView->SetStatusText(text);
    }
}

KeepFirst128 QtUiServices::AskKeepFirst128(qsizetype found) {
    EndProgress();
    return MessageBoxes::AskYesNo(WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found))) ==
                   Reply::Yes
               ? KeepFirst128::Keep
               : KeepFirst128::Cancel;
}

EmptyBank QtUiServices::AskBuildEmptyBank() {
    EndProgress();
    return MessageBoxes::AskYesNo(WorkflowTexts::AskBuildEmptyBank()) == Reply::Yes
               ? EmptyBank::Build
               : EmptyBank::Cancel;
}

void QtUiServices::Tell(const QString& text) {
    EndProgress();
    MessageBoxes::Warn(text);
}

void QtUiServices::TellSkippedEntries(const std::vector<SkippedEntry>& skipped) {
    Tell(WorkflowTexts::SkippedEntries(skipped));
}

std::optional<SaveFileChoice> QtUiServices::ChooseSaveFile(const SaveFileRequest& request) {
    EndProgress();
    QFileDialog dialog(OwnerWindow(), QCoreApplication::translate("QtUiServices", "Save As"),
                       request.initialFolder, request.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.fileName);
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The dialog asked before it let an existing name be chosen.
    const QString chosen = dialog.selectedFiles().constFirst();
    const QFileInfo entry(chosen);
    // A symbolic link that points nowhere counts as existing too: exists() follows the link and
    // answers false, while isSymLink() answers true.
    return SaveFileChoice{chosen, entry.exists() || entry.isSymLink()};
}

std::optional<QString> QtUiServices::BrowseForFolder(const QString& title) {
    EndProgress();
    QFileDialog dialog(OwnerWindow(), title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<ReorderAnswer> QtUiServices::RunReorderDialog(const ReorderRequest& request) {
    EndProgress();
    std::vector<ReorderEntry> entries;
    entries.reserve(request.presets.size());
    for (const ReorderPreset& preset : request.presets) {
        entries.push_back({preset.path, preset.storedName, ModelNameOf(preset.modelByte)});
    }
    ReorderSetup setup;
    setup.bankCount = request.bankCount;
    setup.fillAvailable = request.fillAvailable;
    // Filling starts switched on exactly when it is available; the dialog may change it.
    setup.fill = request.fillAvailable;
    CBankReorderDlg dialog(std::move(entries), setup, OwnerWindow());
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return ReorderAnswer{dialog.Order(), dialog.BankIndex(), dialog.Fill(), dialog.Names()};
}

void QtUiServices::ReportProgress(const ProgressReport& progress) {
    m_lastReport = progress;
    // Only stores the report; clearing m_reportShown makes the next pass that reaches the dialog
    // put this report into it.
    m_reportShown = false;
    LetWindowCatchUp();
}

bool QtUiServices::CancelRequested() {
    // Events run first, so a Cancel click still waiting in the queue has set m_cancelRequested
    // before the flag is read.
    LetWindowCatchUp();
    return m_cancelRequested;
}

void QtUiServices::LetWindowCatchUp() {
    // The first progress call after EndProgress starts the clock for this piece of work.
    if (!m_sinceWorkBegan.isValid())
        m_sinceWorkBegan.start();
    // A call within 100 ms of the last event pass returns at once; one 40 ms after it runs
    // nothing.
    if (m_sinceEventsRan.isValid() && m_sinceEventsRan.elapsed() < kEventIntervalMs)
        return;
    m_sinceEventsRan.start();
    // With a report every 100 ms, the first pass at or after 500 ms creates the dialog, and every
    // earlier pass goes without one.
    if (m_progress == nullptr && m_sinceWorkBegan.elapsed() >= kShowProgressAfterMs) {
        m_progress = new QProgressDialog(OwnerWindow());
        m_progress->setWindowTitle(MessageBoxes::Caption());
        m_progress->setWindowModality(Qt::WindowModal);
        // Without these three settings the dialog would reset or close itself when its value
        // reaches the maximum, and would wait its own delay before showing.
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
        m_progress->setMinimumDuration(0);
        QObject::connect(m_progress, &QProgressDialog::canceled, m_progress,
                         [this] { m_cancelRequested = true; });
        m_progress->show();
    }
    if (m_progress == nullptr) {
        // Before the dialog exists, user input is held back, so clicks cannot reach the window
        // while the work runs.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    if (!m_reportShown) {
        m_reportShown = true;
        // A total of zero, or one too large for int, gives the range 0 to 0, which QProgressDialog
        // shows as busy with no value. Otherwise done is capped at total, so done 130 of 128 shows
        // 128.
        const bool known = m_lastReport.total > 0 && m_lastReport.total <= INT_MAX;
        m_progress->setRange(0, known ? static_cast<int>(m_lastReport.total) : 0);
        if (known)
            m_progress->setValue(static_cast<int>(std::min(m_lastReport.done, m_lastReport.total)));
        m_progress->setLabelText(m_lastReport.text);
    }
    // The dialog is modal to the window: of the user's input, only its Cancel is taken.
    QCoreApplication::processEvents();
}

void QtUiServices::EndProgress() {
    // Invalidating the clock makes the next work wait its own 500 ms before a dialog shows.
    m_sinceWorkBegan.invalidate();
    m_cancelRequested = false;
    m_lastReport = {};
    m_reportShown = false;
    // m_progress is a QPointer, so it turns null once the dialog is destroyed, and deleting null
    // does nothing.
    delete m_progress;
}
