/*
 * Reads the lupdate XML template into a set of (context, source) pairs. Start elements are taken
 * in document order: a context element clears the current context, the first name after it sets
 * it, and each source is filed under it. A file that fails to open or parse, or that holds no
 * message, is reported in error instead.
 */
#include "TranslationTemplate.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>

bool TranslationTemplate::Holds(const QString& context, const QString& sourceText) const {
    return messages.contains({context, sourceText});
}

bool TranslationTemplate::HoldsText(const QString& sourceText) const {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const auto& message) { return message.second == sourceText; });
}

TranslationTemplate ReadBuiltTranslationTemplate() {
    return ReadTranslationTemplate(QStringLiteral(KESTRUNE_TRANSLATION_TEMPLATE));
}

TranslationTemplate ReadTranslationTemplate(const QString& path) {
    TranslationTemplate result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = path + QStringLiteral(": ") + file.errorString();
        return result;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"context") {
            context.clear();
        } else if (xml.name() == u"name" && context.isEmpty()) {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            // readElementText gives the text with its XML entities undone.
            result.messages.insert({context, xml.readElementText()});
        }
    }
    if (xml.hasError())
        result.error = path + QStringLiteral(": ") + xml.errorString();
    else if (result.messages.empty())
        result.error = path + QStringLiteral(": no message in it");
    return result;
}
