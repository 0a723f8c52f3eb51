#include "SaveTarget.h"

#include "NativeName.h"
#include "PathEntry.h"

#include <QByteArray>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A save target behind more links than this is taken for a loop of links, as the kernel does.
constexpr int kMostLinksFollowed = 40;

// What the link holds, as written: relative links stay relative.
QString LinkContent(const QString& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(NativeName(path).constData(), target, sizeof target);
    return length <= 0 ? QString() : PathFromNative(QByteArrayView(target, length));
}

// The path that a chain of links ends at (the path itself when it is no link), or "" for a loop.
// A relative link is read from the link's own folder, as the kernel reads it.
QString FollowLinks(QString path) {
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        if (!PathEntry::At(path).link)
            return path;
        const QString target = LinkContent(path);
        if (target.startsWith(u'/')) {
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
    if (!replace || ::lstat(NativeName(path).constData(), &entry) != 0)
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
    const PathEntry at = PathEntry::At(end);
    target.m_folder = at.folder;
    target.m_intoDevice = at.resolves && !at.regular && !at.folder;
    return target;
}

bool SaveTarget::StandsAsBefore() const {
    struct stat entry {};
    const bool present = ::lstat(NativeName(m_path).constData(), &entry) == 0;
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
