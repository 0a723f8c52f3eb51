// What starting any Qt command-line program costs: a bare QCoreApplication that prints one line,
// to set beside `kestrune-cli --version` and take the process start off the whole-process figures.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    std::puts(qPrintable(QCoreApplication::applicationName()));
    return 0;
}
