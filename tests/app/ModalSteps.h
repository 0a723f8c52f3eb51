// The steps the app tests take in the Qt dialogs a command opens: a file chosen, an item or a
// number picked, a message box read and answered, the progress dialog cancelled. Each step notes
// what the dialog offered where the test asks, then closes it as a user would.
#pragma once

#include "ModalAnswerer.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

class DeviceProgressDlg;

// Answers the dialogs of a command, one step each; the progress dialog closes itself and gets
// none.
std::unique_ptr<ModalAnswerer> AnswerDialogs(std::deque<ModalAnswerer::Step> steps);

// Types `path` into the file dialog, after noting the name it proposed and the folder it opened in.
ModalAnswerer::Step ChooseFile(const std::filesystem::path& path, QString* proposed = nullptr,
                               QString* directory = nullptr);
// Accepts the name the file dialog proposes, after noting it and the folder it opened in.
ModalAnswerer::Step AcceptProposedName(QString& directory, QString& proposed);

// Picks `item` of the input dialog's list, after noting the items offered and the one proposed.
ModalAnswerer::Step ChooseItem(const QString& item, QStringList* offered = nullptr,
                               QString* proposed = nullptr);
// Gives the input dialog's number, after noting the number proposed.
ModalAnswerer::Step ChooseNumber(int number, int* proposed = nullptr);

// Reads the message box, which must show `icon`, and presses the standard button.
ModalAnswerer::Step ReadBox(QMessageBox::Icon icon, QString& text, int button);
// A warning read and closed with OK.
ModalAnswerer::Step ReadWarning(QString& text);
// A question read and answered with `button`.
ModalAnswerer::Step AnswerQuestion(QString& text, int button);
// A warning read, and its Send Without Backup... offer taken.
ModalAnswerer::Step TakeOffer(QString& text);

// Runs `action` on the progress dialog once one is in front (checked every 10 ms while
// `context` lives).
void WhenProgressShows(QObject& context, std::function<void(DeviceProgressDlg&)> action);
// Presses the progress dialog's Cancel.
void PressCancel(DeviceProgressDlg& progress);
