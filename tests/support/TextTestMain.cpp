// Suites whose texts go through Qt run their GoogleTest cases inside one QCoreApplication with
// the English plural forms loaded as the programs load them, so that "1 preset" reads as the
// user reads it.
#include "document/UserLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LoadKestruneTranslation(app, QLocale(QLocale::English),
                            QStringLiteral(KESTRUNE_BUILT_TRANSLATIONS));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
