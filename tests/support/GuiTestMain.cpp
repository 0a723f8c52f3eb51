// GUI suites run their GoogleTest cases inside one QApplication, offscreen, with the English
// plural forms loaded as the programs load them.
#include "document/UserLanguage.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // CTest lists the cases by running the suite without the test's environment; offscreen
    // unless told otherwise, so that listing and bare runs need no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    LoadKestruneTranslation(app, QLocale(QLocale::English),
                            QStringLiteral(KESTRUNE_BUILT_TRANSLATIONS));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
