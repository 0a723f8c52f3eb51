// The words a user reads from the device layer, through whichever translator the program
// installs. The layer has no Qt: the document layer routes these texts through Qt's translation
// at start-up, and English as written is the default.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace device {

// A text the user reads: `sourceText` (English, with %1..%9 for values) as the installed translator
// gives it, or as written when none is installed. `context` groups texts for translators.
std::string UserText(const char* context, const char* sourceText);

// Replaces %1..%9 by values[0..8] in one pass (a value holding "%1" is not replaced again); a
// placeholder without a value stays as written. A placeholder is one digit: "%10" is %1 followed
// by "0". A '%' not followed by 1..9 stays as written, so "%%1" is "%" and the first value.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);

using TextTranslator = std::string (*)(const char* context, const char* sourceText);

// Set once at start-up, before any thread: the document layer routes these texts through Qt.
// nullptr restores English as written. Sessions read it from their worker thread.
void SetTextTranslator(TextTranslator translator);

} // namespace device
