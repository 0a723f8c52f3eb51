/*
 * On Unix, an identity holds the device and inode that stat reports for the path with its links
 * followed, and later paths are compared by a fresh stat. Elsewhere it keeps only the path, and
 * each comparison asks std::filesystem::equivalent. On Unix, a path that cannot be looked up gives
 * an identity that matches no file.
 */
#include "FileIdentity.h"

#include <QFile>

#if !defined(Q_OS_UNIX)
#include "FileSystemPath.h"

#include <system_error>
#endif

#if defined(Q_OS_UNIX)
FileIdentity FileIdentity::Of(const QString& path) {
    FileIdentity identity;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        identity.m_known = true;
        identity.m_device = info.st_dev;
        identity.m_inode = info.st_ino;
    }
    return identity;
}

bool FileIdentity::IsFileAt(const QString& path) const {
    struct stat info {};
    return m_known && ::stat(QFile::encodeName(path).constData(), &info) == 0 && Is(info);
}

bool FileIdentity::Is(const struct stat& info) const {
    return m_known && info.st_dev == m_device && info.st_ino == m_inode;
}
#else
// Nothing is looked up here, so whether the file exists is only settled when the identity is
// compared.
FileIdentity FileIdentity::Of(const QString& path) {
    FileIdentity identity;
    identity.m_path = path;
    return identity;
}

// equivalent sets the error when either path is missing, and the check on it turns that into a
// mismatch.
bool FileIdentity::IsFileAt(const QString& path) const {
    std::error_code error;
    return !m_path.isEmpty() &&
           std::filesystem::equivalent(FileSystemPath(path), FileSystemPath(m_path), error) &&
           !error;
}
#endif
