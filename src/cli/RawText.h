// Translated texts around values that must reach the stream byte for byte: a path or a word of
// the command line need not be UTF-8, and a QString would change it.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// The text as UTF-8 with its first "%1" replaced by the value's bytes; without "%1", the text.
std::string WithRawValue(const QString& text, std::string_view value);
