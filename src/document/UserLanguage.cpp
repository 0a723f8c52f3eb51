#include "UserLanguage.h"

#include "device/UserText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

std::string TranslateDeviceText(const char* context, const char* sourceText) {
    return QCoreApplication::translate(context, sourceText).toStdString();
}

// The translation of `name` for the locale from `folder`, owned by the application; none when
// that language has no file there.
void LoadTranslation(QCoreApplication& application, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QString TranslationsFolder() {
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../share/kestrune/translations"));
}

void RouteDeviceTextsThroughQt() {
    device::SetTextTranslator(&TranslateDeviceText);
}

void InstallUserLanguage(QCoreApplication& application) {
    LoadTranslation(application, QStringLiteral("qtbase"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    LoadTranslation(application, QStringLiteral("kestrune"), TranslationsFolder());
    RouteDeviceTextsThroughQt();
}
