// A pseudo translation for tests of what a person reads: every text of the contexts it marks comes
// back between ⟦ and ⟧, values filled in later included. A text on screen that is not inside
// marks never went through the translator.
#pragma once

#include "TranslationTemplate.h"
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <functional>

class MarkingTranslator : public QTranslator {
public:
    using TextFilter = std::function<bool(const char* context, const char* sourceText)>;

    // Marks the texts for which `marks` is true; the others are left to the next translator (or
    // stay as written).
    explicit MarkingTranslator(TextFilter marks);

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    // Never empty: installing it always takes effect.
    bool isEmpty() const override;

    // The texts a translator is handed in `words` (a text of ours that lupdate did not find stays
    // unmarked), and those of Qt's own contexts (QCommandLineParser, QPlatformTheme, ...), which
    // Qt's own catalogue translates.
    static TextFilter TemplateAndQtOwn(const TranslationTemplate& words);

    // The text between the marks.
    static QString Marked(const QString& text);
    // What is left of `text` once every marked span is removed, innermost first, and then every
    // occurrence of each data string (paths, names: what is not translated). Empty when
    // everything was marked or data.
    static QString Unmarked(QString text, QStringList data);
    // Whether `text` holds a letter: a word that did not go through the translator.
    static bool HasLetter(const QString& text);

private:
    TextFilter m_marks;
};
