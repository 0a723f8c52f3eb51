/*
 * Looks at, makes, lists and removes file system entries through POSIX calls on the bytes
 * NativeName gives for each path, turning listed names back with PathFromNative. PathEntry::At
 * takes one lstat for the entry itself and one stat through its links. MakeFolders notes each
 * folder it creates, so that RemoveMadeFolders can undo them innermost first. The removals ignore
 * what unlink and rmdir return.
 */
#include "PathEntry.h"

#include "NativeName.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

PathEntry PathEntry::At(const QString& path) {
    const QByteArray name = NativeName(path);
    PathEntry entry;
    struct stat itself {};
    // A failed lstat leaves every flag false: nothing stands there.
    if (::lstat(name.constData(), &itself) != 0)
        return entry;
    entry.present = true;
    entry.link = S_ISLNK(itself.st_mode);
    struct stat followed {};
    // stat fails on a dangling link, so present and link stay true while resolves, folder and
    // regular stay false.
    if (::stat(name.constData(), &followed) == 0) {
        entry.resolves = true;
        entry.folder = S_ISDIR(followed.st_mode);
        entry.regular = S_ISREG(followed.st_mode);
    }
    return entry;
}

int MakeFolders(const QByteArray& path, std::vector<QByteArray>& made) {
    // The search starts at 1 so that the leading slash of an absolute path gives no empty first
    // level; for "a/b/c" the levels tried are "a", "a/b", then "a/b/c" once slash is -1.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray level = slash < 0 ? path : path.left(slash);
        struct stat entry {};
        // A level there already is only looked at: mkdir may refuse it for want of a right.
        if (!level.isEmpty() && ::stat(level.constData(), &entry) != 0) {
            if (::mkdir(level.constData(), 0777) == 0)
                made.push_back(level);
            else if (errno != EEXIST)
                return errno;
        }
        if (slash < 0)
            break;
    }
    // The whole path is checked at the end, so an existing non-folder at the last level gives
    // ENOTDIR rather than 0.
    struct stat folder {};
    if (::stat(path.constData(), &folder) != 0)
        return errno;
    return S_ISDIR(folder.st_mode) ? 0 : ENOTDIR;
}

// The record of made folders is dropped here, so nothing this overload creates can be undone.
int MakeFolders(const QString& path) {
    std::vector<QByteArray> made;
    return MakeFolders(NativeName(path), made);
}

void RemoveMadeFolders(const std::vector<QByteArray>& made) {
    // Walks made backwards because rmdir removes only an empty folder, and an inner folder keeps
    // its outer one from being empty.
    for (auto level = made.rbegin(); level != made.rend(); ++level)
        ::rmdir(level->constData());
}

QStringList NamesInFolder(const QString& folder) {
    QStringList names;
    // The deleter closes the listing on every return.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(NativeName(folder).constData()),
                                                      &::closedir);
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(PathFromNative(name));
    }
    return names;
}

void RemoveFile(const QString& path) {
    ::unlink(NativeName(path).constData());
}

void RemoveEmptyFolderAt(const QString& folder) {
    ::rmdir(NativeName(folder).constData());
}
