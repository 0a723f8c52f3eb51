/*
 * Wraps a name in double quotes, escaping quote and backslash and writing 7F as four characters;
 * for example, a"b becomes "a\"b".
 */
#include "QuotedName.h"

// Escaping one character at a time keeps every other byte as it is.
std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (const char character : name) {
        if (character == '"' || character == '\\')
            quoted.push_back('\\');
        if (character == '\x7F')
            quoted += "\\x7F";
        else
            quoted.push_back(character);
    }
    quoted.push_back('"');
    return quoted;
}
