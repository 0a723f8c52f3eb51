// The translation template the build makes with lupdate: which texts a translator is handed,
// each under its context.
#pragma once

#include <QString>
#include <set>
#include <utility>

struct TranslationTemplate {
    // (context, source text), the source as the programs pass it (XML entities undone).
    std::set<std::pair<QString, QString>> messages;
    QString error; // why the template could not be read; empty when it was

    bool Holds(const QString& context, const QString& sourceText) const;
    // Whether any context holds the text.
    bool HoldsText(const QString& sourceText) const;
};

// The template this build made.
TranslationTemplate ReadBuiltTranslationTemplate();
TranslationTemplate ReadTranslationTemplate(const QString& path);
