// What the app's after-save offers (AfterSave) ask of the desktop: the unit a saved bank could
// go to, the desktop's program for it, and the user's answer to each offer. QtUiServices answers
// with message boxes; tests answer from a script.
#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The answer to "send the saved bank to the unit now?".
enum class SendToUnit { Send, DontSend };
// The answer to "open the saved bank with the desktop's program?".
enum class OpenWithProgram { Open, DontOpen };

class SavedBankDesk {
public:
    virtual ~SavedBankDesk() = default;

    // The port of a connected unit that a saved bank would be sent to, or none.
    virtual std::optional<QString> ConnectedUnitPort() = 0;
    // The bank was written and a unit is connected: send it to the unit now?
    virtual SendToUnit OfferToSendSavedBank(const QString& path, const QString& modelName,
                                            QChar bankLetter) = 0;
    // Sends the saved bank to the unit on the port, with progress and Cancel; returns when it
    // ended, whatever went wrong already told.
    virtual void SendSavedBank(const QString& path, const QString& port) = 0;
    // The desktop's program for files like this one ("Kate", say), or none when nothing is
    // associated.
    virtual std::optional<QString> AssociatedProgramName(const QString& path) = 0;
    // The bank was written to the path: open it with the program?
    virtual OpenWithProgram OfferToOpenSavedBank(const QString& path,
                                                 const QString& programName) = 0;
    // Asks the desktop to open the file with its associated program; the outcome is not looked at.
    virtual void OpenWithAssociatedProgram(const QString& path) = 0;
};
