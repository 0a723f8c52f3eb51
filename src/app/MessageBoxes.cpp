#include "MessageBoxes.h"

#include "CKestruneView.h"
#include "ScopedOverrideCursor.h"

#include <QMessageBox>

namespace MessageBoxes {

namespace {

QMessageBox::StandardButton Run(QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, Caption(), text, buttons, OwnerWindow());
    box.setTextFormat(Qt::PlainText);
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QString Caption() {
    return QStringLiteral("Kestrune");
}

QWidget* OwnerWindow() {
    return g_pMainView != nullptr ? g_pMainView->window() : nullptr;
}

void Warn(const QString& text) {
    Run(QMessageBox::Warning, text, QMessageBox::Ok);
}

Reply AskYesNo(const QString& text) {
    return Run(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
               ? Reply::Yes
               : Reply::No;
}

} // namespace MessageBoxes
