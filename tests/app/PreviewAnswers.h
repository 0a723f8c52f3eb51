// The send preview as a test looks at it and answers it: what it shows (the summary, the rows
// that change, the buttons, how the rows look) and the button pressed.
#pragma once

#include "ModalAnswerer.h"

#include <QString>
#include <QStringList>

class CSendPreviewDlg;

struct PreviewSeen {
    QString summary;
    QStringList changedSlots;     // as the table shows them, in order
    int rows = 0;                 // the rows the table shows
    bool onlyChanges = false;     // "Show only what changes" is on
    QStringList buttons;          // the buttons' texts, the default one first
    bool looksHold = true;        // changed rows bold, the others in the disabled text colour
    bool fitsSmallScreen = false; // within 1366 x 768, and resizable
};

void LookAt(CSendPreviewDlg& preview, PreviewSeen& seen);

// Looks at the preview of a send and presses the button of that name ("" for Cancel).
ModalAnswerer::Step AnswerPreview(const char* button, PreviewSeen* seen = nullptr);

inline const char* const kSendChanged = "sendChangedButton";
inline const char* const kSendAll = "sendAllButton";
