#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

ModalAnswerer::ModalAnswerer(std::deque<Step> steps) : m_steps(std::move(steps)) {
    m_poll.setInterval(20);
    connect(&m_poll, &QTimer::timeout, this, &ModalAnswerer::AnswerFrontDialog);
    m_poll.start();
}

void ModalAnswerer::AnswerFrontDialog() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible() || m_steps.empty() || m_stepScheduled ||
        m_answering.contains(dialog)) {
        return;
    }
    for (const QMetaObject* kind : m_ignored) {
        if (dialog->metaObject()->inherits(kind)) {
            return;
        }
    }
    // The step runs outside this timer's slot, so that the timer can answer the dialogs that
    // the step opens in turn.
    m_stepScheduled = true;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    QTimer::singleShot(0, this, [this, step = std::move(step), front = QPointer(dialog)] {
        m_stepScheduled = false;
        if (front != nullptr) {
            RunStep(step, front);
        }
    });
}

void ModalAnswerer::RunStep(const Step& step, QWidget* dialog) {
    m_answering.append(dialog);
    step(*dialog);
    m_answering.removeAll(dialog);
    m_answering.removeAll(nullptr);
}

void TypeFileName(QWidget& fileDialog, const QString& text) {
    auto* field = fileDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr) {
        ADD_FAILURE() << "the file dialog has no name field";
        fileDialog.close();
        return;
    }
    // The whole name at once, as a paste: typed letter by letter, the dialog's completer
    // would offer names and take the Return for itself.
    field->setFocus();
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

void PressButton(QWidget& messageBox, int standardButton) {
    auto* box = ExpectDialog<QMessageBox>(messageBox);
    if (box == nullptr) {
        return;
    }
    QAbstractButton* button = box->button(static_cast<QMessageBox::StandardButton>(standardButton));
    if (button == nullptr) {
        ADD_FAILURE() << "the message box has no such button";
        box->close();
        return;
    }
    button->click();
}
