// Pictures for the README, taken on an X display with ImageMagick's import: the programs that
// take them are run by hand (see README), not by make test.
#pragma once

#include <QProcess>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace photograph {

// Takes the picture with import and says whether it was taken.
inline bool Import(const QStringList& arguments, const QString& file) {
    const int result = QProcess::execute(QStringLiteral("import"), arguments + QStringList{file});
    std::printf("%s: %s\n", qPrintable(file), result == 0 ? "taken" : "failed");
    return result == 0;
}

// The whole screen, once what is on it had time to paint.
inline bool Screen(const QString& file) {
    QTest::qWait(500);
    return Import({QStringLiteral("-window"), QStringLiteral("root")}, file);
}

// One window with its frame, once it had time to paint.
inline bool Window(const QWidget& window, const QString& file) {
    QTest::qWait(400);
    const QString id = QStringLiteral("0x%1").arg(window.winId(), 0, 16);
    return Import({QStringLiteral("-frame"), QStringLiteral("-window"), id}, file);
}

// The folder the pictures go to, the program's one argument; usage on stderr and none without.
inline QString OutputFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER (on an X display)\n", argv[0]);
        return {};
    }
    return QString::fromLocal8Bit(argv[1]);
}

} // namespace photograph
