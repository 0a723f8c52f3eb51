// Answers the real modal dialogs of a test, one scripted step per dialog, in the order they
// open. Each step gets the dialog that is in front and must close it.
#pragma once

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ModalAnswerer : public QObject {
public:
    using Step = std::function<void(QWidget& dialog)>;

    explicit ModalAnswerer(std::deque<Step> steps);

    // All steps have run.
    bool Done() const { return m_steps.empty(); }
    // Dialogs of this class (a progress dialog that closes itself, say) get no step.
    void Ignore(const QMetaObject& kind) { m_ignored.append(&kind); }

private:
    void AnswerFrontDialog();
    void RunStep(const Step& step, QWidget* dialog);

    std::deque<Step> m_steps;
    QTimer m_poll;
    bool m_stepScheduled = false;
    // Dialogs whose steps are under way; a step may open further dialogs before it returns.
    QList<QPointer<QWidget>> m_answering;
    QList<const QMetaObject*> m_ignored;
};

// The dialog as the kind a step expects. A dialog of another kind fails the test and is
// closed, so that the test ends instead of hanging.
template <typename Dialog> Dialog* ExpectDialog(QWidget& widget) {
    auto* dialog = qobject_cast<Dialog*>(&widget);
    if (dialog == nullptr) {
        const auto* box = qobject_cast<QMessageBox*>(&widget);
        ADD_FAILURE() << "expected a " << Dialog::staticMetaObject.className() << ", met a "
                      << widget.metaObject()->className() << " titled "
                      << widget.windowTitle().toStdString()
                      << (box != nullptr ? " saying " + box->text().toStdString() : "");
        widget.close();
    }
    return dialog;
}

// Types `text` into a Qt file dialog's name field and presses Return there.
void TypeFileName(QWidget& fileDialog, const QString& text);
// Clicks the message box's standard button (QMessageBox::Yes, No, Ok...).
void PressButton(QWidget& messageBox, int standardButton);
