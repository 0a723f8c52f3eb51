/*
 * Identifies a file by its device and inode from stat, links followed. A failed look-up gives the
 * unknown identity, which matches no file.
 */
#include "FileIdentity.h"

#include "NativeName.h"

FileIdentity FileIdentity::Of(const QString& path) {
    struct stat info {};
    if (::stat(NativeName(path).constData(), &info) != 0)
        return {};
    return Of(info);
}

FileIdentity FileIdentity::Of(const struct stat& info) {
    FileIdentity identity;
    identity.m_known = true;
    identity.m_device = info.st_dev;
    identity.m_inode = info.st_ino;
    return identity;
}

bool FileIdentity::IsFileAt(const QString& path) const {
    struct stat info {};
    // An unknown identity never matches, even where the path exists.
    return m_known && ::stat(NativeName(path).constData(), &info) == 0 && Is(info);
}

bool FileIdentity::Is(const struct stat& info) const {
    return m_known && info.st_dev == m_device && info.st_ino == m_inode;
}
