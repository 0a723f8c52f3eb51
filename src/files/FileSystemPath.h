// A path of the workflows as the file system spells it, for the byte layer and std::filesystem.
#pragma once

#include "NativeName.h"

#include <QString>
#include <filesystem>
#include <string>

inline std::filesystem::path FileSystemPath(const QString& path) {
    const QByteArray encoded = NativeName(path);
    return std::string(encoded.constData(), static_cast<size_t>(encoded.size()));
}
