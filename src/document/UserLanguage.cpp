#include "UserLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The translation of `name` for the locale from `folder`, owned by the application; false when
// that language has no file there.
bool LoadTranslation(QCoreApplication& application, const QLocale& locale, const QString& name,
                     const QString& folder) {
    auto* translator = new QTranslator(&application);
    if (translator->load(locale, name, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

bool LoadKestruneTranslation(QCoreApplication& application, const QLocale& locale,
                             const QString& folder) {
    return LoadTranslation(application, locale, QStringLiteral("kestrune"), folder);
}

QString TranslationsFolder() {
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../share/kestrune/translations"));
}

void InstallUserLanguage(QCoreApplication& application) {
    LoadTranslation(application, QLocale(), QStringLiteral("qtbase"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // English plural forms under every locale (C included), from inside the program; the user's
    // language, installed after them, goes first.
    LoadKestruneTranslation(application, QLocale(QLocale::English),
                            QStringLiteral(":/kestrune/translations"));
    LoadKestruneTranslation(application, QLocale(), TranslationsFolder());
}
