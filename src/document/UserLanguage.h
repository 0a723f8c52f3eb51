// The user's language for everything the programs show: Kestrune's own texts, Qt's (dialog
// buttons, the command line's usage lines) and the unit's messages, where a translation for the
// user's locale is installed; English as written where none is.
#pragma once

#include <QString>

class QCoreApplication;
class QLocale;

// Loads the translations for the locale into the application. Once, at start-up, before any
// worker thread.
void InstallUserLanguage(QCoreApplication& application);

// Loads Kestrune's translation for `locale` from `folder` (kestrune_de.qm and the like, the most
// specific name first); false when the language has none there.
bool LoadKestruneTranslation(QCoreApplication& application, const QLocale& locale,
                             const QString& folder);

// Where Kestrune's translations are installed: share/kestrune/translations beside the folder of
// the program.
QString TranslationsFolder();
