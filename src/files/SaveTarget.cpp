#include "SaveTarget.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A save target behind more links than this is taken for a loop of links, as the kernel does.
constexpr int kMostLinksFollowed = 40;

QByteArray Encoded(const QString& path) {
    return QFile::encodeName(path);
}

// What the link holds, as written: relative links stay relative.
QString LinkContent(const QString& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(Encoded(path).constData(), target, sizeof target);
    return length <= 0 ? QString() : QFile::decodeName(QByteArray(target, length));
}

// The path that a chain of links ends at (the path itself when it is no link), or "" for a loop.
// A relative link is read from the link's own folder, as the kernel reads it.
QString FollowLinks(QString path) {
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        const QFileInfo entry(path);
        if (!entry.isSymLink())
            return path;
        const QString target = LinkContent(path);
        if (QFileInfo(target).isAbsolute()) {
            path = target;
        } else {
            const qsizetype slash = path.lastIndexOf(u'/');
            path = (slash < 0 ? QString() : path.left(slash + 1)) + target;
        }
    }
    return {};
}

FileWriteResult Refused(int error) {
    return {FileWriteResult::Outcome::NotCreated, qt_error_string(error)};
}

} // namespace

SaveTarget SaveTarget::LookAt(const QString& path, bool replace) {
    SaveTarget target;
    target.m_path = path;
    target.m_writePath = path;
    struct stat entry {};
    if (!replace || ::lstat(Encoded(path).constData(), &entry) != 0)
        return target;
    target.m_taken = true;
    target.m_entry = FileIdentity::Of(entry);
    target.m_file = FileIdentity::Of(path);
    const QString end = FollowLinks(path);
    if (end.isEmpty()) {
        target.m_loop = true;
        return target;
    }
    target.m_writePath = end;
    const QFileInfo info(end);
    target.m_folder = info.isDir();
    target.m_intoDevice = info.exists() && !info.isFile() && !info.isDir();
    return target;
}

bool SaveTarget::StandsAsBefore() const {
    struct stat entry {};
    const bool present = ::lstat(Encoded(m_path).constData(), &entry) == 0;
    if (!m_taken)
        return !present;
    return present && m_entry.Is(entry) && FileIdentity::Of(m_path) == m_file;
}

FileWriteResult SaveWhole(const SaveTarget& target, std::span<const uint8_t> bytes,
                          FileContentIo& io, std::function<bool()> stopRequested) {
    const WholeFileWriter writer(io, std::move(stopRequested));
    if (!target.Taken())
        return writer.ReplaceAtomically(target.Path(), bytes,
                                        WholeFileWriter::Existing::NeverReplace);
    if (target.IsLinkLoop())
        return Refused(ELOOP);
    if (target.IsFolder())
        return Refused(EISDIR);
    if (!target.StandsAsBefore())
        return Refused(EEXIST);
    if (target.IntoDevice())
        return writer.WriteIntoSameDevice(target.WritePath(), bytes, target.File());
    return writer.ReplaceAtomically(target.WritePath(), bytes, WholeFileWriter::Existing::Replace);
}
