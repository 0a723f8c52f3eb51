// Paths and texts of the workflows written to the command line's streams as UTF-8, a path's byte
// that is no UTF-8 text written as the byte itself: the path printed is the path on disk.
#pragma once

#include "files/NativeName.h"

#include <QString>
#include <ostream>

inline std::ostream& operator<<(std::ostream& stream, const QString& text) {
    const QByteArray bytes = NativeName(text);
    return stream.write(bytes.constData(), bytes.size());
}
