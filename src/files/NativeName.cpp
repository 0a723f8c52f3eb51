#include "NativeName.h"

#include <QFile>

QByteArray DataHomeBytes() {
    QByteArray home = qgetenv("XDG_DATA_HOME");
    if (!home.startsWith('/'))
        home = qgetenv("HOME") + QByteArrayLiteral("/.local/share");
    while (home.size() > 1 && home.endsWith('/'))
        home.chop(1);
    return home;
}

QString DataHome() {
    return QFile::decodeName(DataHomeBytes());
}

QByteArray NativeName(const QString& path) {
    const QByteArray homeBytes = DataHomeBytes();
    const QString home = QFile::decodeName(homeBytes);
    // Only a data home whose name Qt cannot spell needs its own bytes put back.
    if (QFile::encodeName(home) != homeBytes && path.startsWith(home) &&
        (path.size() == home.size() || path.at(home.size()) == u'/'))
        return homeBytes + QFile::encodeName(path.mid(home.size()));
    return QFile::encodeName(path);
}

bool QtSpells(const QString& path) {
    return NativeName(path) == QFile::encodeName(path);
}
