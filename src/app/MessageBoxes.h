// Every message box of ours goes through here: the program's caption, the text as plain text
// (paths appear in it and must not be read as markup), owned by the main window once it exists,
// and the ordinary arrow over it while it waits, whatever cursor the work under way shows.
#pragma once

#include <QString>

class QWidget;

namespace MessageBoxes {

// How the user answered a yes-or-no question.
enum class Reply { Yes, No };

// The caption of our message boxes and progress dialogs.
QString Caption();
// The main window, or none before it exists.
QWidget* OwnerWindow();
// A warning that returns when the user has read it (OK).
void Warn(const QString& text);
// A question with Yes and No; closing the box is No.
Reply AskYesNo(const QString& text);

// A note that returns when the user has read it (OK).
void Inform(const QString& text);
// A warning with OK (the default) and one more button, labelled `offer`; whether the offer was
// taken.
bool WarnOffering(const QString& text, const QString& offer, const char* offerName);

} // namespace MessageBoxes
