/*
 * Makes a typed path absolute and lets realpath resolve only the part up to its last "..", keeping
 * the rest as written without its "." parts.
 */
#include "ResolvedPath.h"

#include "NativeName.h"

#include <QDir>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <memory>

namespace {

// The file system's own spelling of an existing path, links and ".." resolved; "" if none.
QString RealPath(const QString& path) {
    // realpath with a null buffer allocates its result, which std::free releases.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(NativeName(path).constData(), nullptr), &std::free);
    return real ? PathFromNative(real.get()) : QString();
}

} // namespace

QString ResolvedPath(const QString& path, const QString& base) {
    if (path.isEmpty())
        return path;
    const QString folder = base.isEmpty() ? QDir::currentPath() : base;
    const QString absolute = QDir::isAbsolutePath(path) ? path : folder + u'/' + path;
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    // For "/a/link/../b" the parts are a, link, .., b; lastUp is 2, so "/a/link/.." goes to
    // realpath and "b" is appended after it.
    const qsizetype lastUp = parts.lastIndexOf(QStringLiteral(".."));
    QStringList kept;
    qsizetype first = 0;
    if (lastUp >= 0) {
        const QString resolved = RealPath(u'/' + parts.first(lastUp + 1).join(u'/'));
        // A prefix realpath cannot resolve is kept literally, its ".." included.
        if (resolved.isEmpty()) {
            kept = parts.first(lastUp + 1);
        } else if (resolved != QStringLiteral("/")) {
            kept = resolved.mid(1).split(u'/');
        }
        first = lastUp + 1;
    }
    for (qsizetype i = first; i < parts.size(); ++i) {
        if (parts[i] != u".")
            kept.append(parts[i]);
    }
    return u'/' + kept.join(u'/');
}
