/*
 * Puts a value's bytes unchanged into the UTF-8 form of a translated text.
 */
#include "RawText.h"

// Only the first "%1" is replaced; any later "%1" stays as written.
std::string WithRawValue(const QString& text, std::string_view value) {
    std::string filled = text.toStdString();
    const size_t at = filled.find("%1");
    if (at != std::string::npos)
        filled.replace(at, 2, value);
    return filled;
}
