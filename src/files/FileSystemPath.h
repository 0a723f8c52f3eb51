// A path of the workflows as the file system spells it, for the byte layer and std::filesystem.
#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>

inline std::filesystem::path FileSystemPath(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    return std::string(encoded.constData(), static_cast<size_t>(encoded.size()));
}
