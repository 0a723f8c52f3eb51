/*
 * Builds every box with the same caption, owner and plain-text format, and runs it modally under
 * an arrow cursor. That cursor's scope ends when exec returns. Warn, AskYesNo and Inform share
 * Run; WarnOffering builds its own box to add a custom button and tell whether that button was
 * clicked.
 */
#include "MessageBoxes.h"

#include "CKestruneView.h"
#include "ScopedOverrideCursor.h"

#include <QMessageBox>
#include <QPushButton>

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
    // Any result but Yes, closing the box included, counts as No.
    return Run(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
               ? Reply::Yes
               : Reply::No;
}

void Inform(const QString& text) {
    Run(QMessageBox::Information, text, QMessageBox::Ok);
}

bool WarnOffering(const QString& text, const QString& offer, const char* offerName) {
    QMessageBox box(QMessageBox::Warning, Caption(), text, QMessageBox::Ok, OwnerWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* offered = box.addButton(offer, QMessageBox::ActionRole);
    // The object name lets the offered button be found by name.
    offered->setObjectName(QString::fromLatin1(offerName));
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the close box count as OK, so they return false.
    box.setEscapeButton(QMessageBox::Ok);
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    box.exec();
    // Only a click on the added button is taken as accepting the offer.
    return box.clickedButton() == offered;
}

} // namespace MessageBoxes
