// Paths and texts of the workflows written to the command line's streams as UTF-8.
#pragma once

#include <QString>
#include <ostream>

inline std::ostream& operator<<(std::ostream& stream, const QString& text) {
    return stream << text.toStdString();
}
