#include "QtUiServices.h"

#include "CKestruneView.h"
#include "ScopedOverrideCursor.h"
#include "document/WorkflowTexts.h"
#include "reorder/CBankReorderDlg.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

// The file dialogs are Qt's own rather than the desktop's: they behave the same on every
// desktop, the folder browser always has a field to type a path in, and tests can answer them.
//
// Workflows run under the wait cursor of the drop. While one of these dialogs waits for the
// user, the ordinary arrow shows instead (ArrowCursor), as it would over any dialog.

namespace {

// How often long work lets the window catch up with what it was told.
constexpr qint64 kEventIntervalMs = 100;

QString MessageBoxCaption() {
    return QStringLiteral("Kestrune");
}

int RunMessageBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                  QWidget* owner) {
    QMessageBox box(icon, MessageBoxCaption(), text, buttons, owner);
    // Paths appear in these texts and must not be read as markup.
    box.setTextFormat(Qt::PlainText);
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    return box.exec();
}

} // namespace

QtUiServices::QtUiServices() = default;

QWidget* QtUiServices::OwnerWindow() {
    return g_pMainView != nullptr ? g_pMainView->window() : nullptr;
}

void QtUiServices::SetStatusText(const QString& text) {
    if (g_pMainView != nullptr) {
        g_pMainView->SetStatusText(text);
    }
}

namespace {

bool AskYesNo(const QString& text, QWidget* owner) {
    return RunMessageBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, owner) ==
           QMessageBox::Yes;
}

} // namespace

bool QtUiServices::AskKeepFirst128(qsizetype found) {
    return AskYesNo(WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found)), OwnerWindow());
}

bool QtUiServices::OfferToOpenSavedBank(const QString& path) {
    return AskYesNo(WorkflowTexts::AskOpenSavedBank(path), OwnerWindow());
}

void QtUiServices::Tell(const QString& text) {
    RunMessageBox(QMessageBox::Warning, text, QMessageBox::Ok, OwnerWindow());
}

void QtUiServices::TellSkippedEntries(const std::vector<SkippedEntry>& skipped) {
    Tell(WorkflowTexts::SkippedEntries(skipped));
}

std::optional<SaveFileChoice> QtUiServices::ChooseSaveFile(const SaveFileRequest& request) {
    QFileDialog dialog(OwnerWindow(), QStringLiteral("Save As"), request.initialFolder,
                       request.filter);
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
    return SaveFileChoice{chosen, entry.exists() || entry.isSymLink()};
}

std::optional<QString> QtUiServices::BrowseForFolder(const QString& title) {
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

void QtUiServices::OpenWithAssociatedProgram(const QString& path) {
    // A file URL to the desktop, never a command line: nothing in the path can become an
    // argument or a command.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtUiServices::RunReorderDialog(QStringList& presetPaths) {
    std::vector<ReorderEntry> entries;
    entries.reserve(static_cast<size_t>(presetPaths.size()));
    for (const QString& path : presetPaths) {
        entries.push_back({path, {}, {}});
    }
    const ReorderSetup setup;
    CBankReorderDlg dialog(std::move(entries), setup, OwnerWindow());
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    presetPaths = dialog.Order().mid(0, setup.slotCount);
    return true;
}

void QtUiServices::ReportProgress(const ProgressReport&) {
    if (m_sinceEventsRan.isValid() && m_sinceEventsRan.elapsed() < kEventIntervalMs)
        return;
    m_sinceEventsRan.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool QtUiServices::CancelRequested() {
    return false;
}
