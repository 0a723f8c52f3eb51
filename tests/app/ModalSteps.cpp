/*
 * Builds the steps the app tests hand to a ModalAnswerer. Each returned lambda first checks,
 * through ExpectDialog, that the dialog in front is of the kind it expects. It then copies what
 * the dialog offers into the caller's variables and closes the dialog by typing a name, setting a
 * value and accepting, or pressing a button. AnswerDialogs keeps DeviceProgressDlg out of the
 * scripted steps, and WhenProgressShows polls for that dialog on its own so a test can act on it,
 * for example with PressCancel. The caller's variables are captured by pointer or reference, so
 * they must outlive the answerer's run.
 */
#include "ModalSteps.h"

#include "app/DeviceProgressDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

std::unique_ptr<ModalAnswerer> AnswerDialogs(std::deque<ModalAnswerer::Step> steps) {
    auto answerer = std::make_unique<ModalAnswerer>(std::move(steps));
    // Registered before the answerer returns to the caller, so no poll of its timer can give a
    // step to a progress dialog.
    answerer->Ignore(DeviceProgressDlg::staticMetaObject);
    return answerer;
}

ModalAnswerer::Step ChooseFile(const std::filesystem::path& path, QString* proposed,
                               QString* directory) {
    // The path is copied into the step, and the two pointers are kept as they are. A null pointer
    // means that value is not noted.
    return [path, proposed, directory](QWidget& dialog) {
        auto* chooser = ExpectDialog<QFileDialog>(dialog);
        // On a wrong kind of dialog, ExpectDialog has already failed the test and closed the
        // dialog. The ASSERT only leaves the lambda.
        ASSERT_NE(chooser, nullptr);
        if (proposed != nullptr)
            *proposed = chooser->findChild<QLineEdit*>("fileNameEdit")->text();
        if (directory != nullptr)
            *directory = chooser->directory().absolutePath();
        TypeFileName(dialog, QString::fromStdString(path.string()));
    };
}

ModalAnswerer::Step AcceptProposedName(QString& directory, QString& proposed) {
    // Both strings are captured by reference and must live until the step runs.
    return [&directory, &proposed](QWidget& dialog) {
        auto* chooser = ExpectDialog<QFileDialog>(dialog);
        ASSERT_NE(chooser, nullptr);
        directory = chooser->directory().absolutePath();
        proposed = chooser->findChild<QLineEdit*>("fileNameEdit")->text();
        // Typing the proposed name back accepts the dialog's own proposal unchanged.
        TypeFileName(dialog, proposed);
    };
}

ModalAnswerer::Step ChooseItem(const QString& item, QStringList* offered, QString* proposed) {
    return [item, offered, proposed](QWidget& dialog) {
        auto* choice = ExpectDialog<QInputDialog>(dialog);
        ASSERT_NE(choice, nullptr);
        if (offered != nullptr)
            *offered = choice->comboBoxItems();
        if (proposed != nullptr)
            *proposed = choice->textValue();
        choice->setTextValue(item);
        choice->accept();
    };
}

ModalAnswerer::Step ChooseNumber(int number, int* proposed) {
    return [number, proposed](QWidget& dialog) {
        auto* choice = ExpectDialog<QInputDialog>(dialog);
        ASSERT_NE(choice, nullptr);
        // An EXPECT, so an input dialog in another mode fails the test but is still answered.
        EXPECT_EQ(choice->inputMode(), QInputDialog::IntInput);
        if (proposed != nullptr)
            *proposed = choice->intValue();
        choice->setIntValue(number);
        choice->accept();
    };
}

ModalAnswerer::Step ReadBox(QMessageBox::Icon icon, QString& text, int button) {
    return [icon, &text, button](QWidget& dialog) {
        auto* box = ExpectDialog<QMessageBox>(dialog);
        ASSERT_NE(box, nullptr);
        // A wrong icon fails the test, yet the button is still pressed, so the test goes on
        // instead of hanging.
        EXPECT_EQ(box->icon(), icon);
        text = box->text();
        // PressButton checks the kind of dialog again and fails the test if the box lacks that
        // button.
        PressButton(dialog, button);
    };
}

ModalAnswerer::Step ReadWarning(QString& text) {
    return ReadBox(QMessageBox::Warning, text, QMessageBox::Ok);
}

ModalAnswerer::Step AnswerQuestion(QString& text, int button) {
    return ReadBox(QMessageBox::Question, text, button);
}

ModalAnswerer::Step TakeOffer(QString& text) {
    return [&text](QWidget& dialog) {
        auto* box = ExpectDialog<QMessageBox>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        text = box->text();
        // The offer is a custom button found by its object name, not a standard button, so
        // PressButton cannot reach it.
        auto* offer = box->findChild<QPushButton*>("sendWithoutBackupButton");
        ASSERT_NE(offer, nullptr);
        offer->click();
    };
}

void WhenProgressShows(QObject& context, std::function<void(DeviceProgressDlg&)> action) {
    // The timer is parented to `context`, so it is deleted, and stops polling, when `context`
    // goes.
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        // Dialogs of other classes in front are passed over. Polling continues until a
        // DeviceProgressDlg is the active modal widget.
        if (auto* dialog = qobject_cast<DeviceProgressDlg*>(QApplication::activeModalWidget())) {
            // Stopped and scheduled for deletion before `action` runs, so the action runs once
            // even if it spins the event loop. deleteLater is used because the timer is still
            // inside its own slot.
            poll->stop();
            poll->deleteLater();
            action(*dialog);
        }
    });
    poll->start(10);
}

void PressCancel(DeviceProgressDlg& progress) {
    // Takes the first QDialogButtonBox in the dialog and clicks its Cancel button.
    progress.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
}
