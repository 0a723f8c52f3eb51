#include "QtUiServices.h"

#include "CKestruneView.h"
#include "ScopedOverrideCursor.h"
#include "reorder/CBankReorderDlg.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

// The file dialogs are Qt's own rather than the desktop's: they behave the same on every
// desktop, the folder browser always has a field to type a path in, and tests can answer them.
//
// Workflows run under the wait cursor of the drop. While one of these dialogs waits for the
// user, the ordinary arrow shows instead (ArrowCursor), as it would over any dialog.

namespace {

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

QWidget* QtUiServices::OwnerWindow() {
    return g_pMainView != nullptr ? g_pMainView->window() : nullptr;
}

void QtUiServices::SetStatusText(const QString& text) {
    if (g_pMainView != nullptr) {
        g_pMainView->SetStatusText(text);
    }
}

bool QtUiServices::AskYesNo(const QString& text) {
    return RunMessageBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                         OwnerWindow()) == QMessageBox::Yes;
}

void QtUiServices::Tell(const QString& text) {
    RunMessageBox(QMessageBox::Warning, text, QMessageBox::Ok, OwnerWindow());
}

std::optional<QString> QtUiServices::ChooseSaveFile(const SaveFileRequest& request) {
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
    return dialog.selectedFiles().constFirst();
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
