#include "MarkingTranslator.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace {

constexpr char16_t kOpen = u'\u27E6';
constexpr char16_t kClose = u'\u27E7';

} // namespace

MarkingTranslator::MarkingTranslator(TextFilter marks) : m_marks(std::move(marks)) {}

QString MarkingTranslator::translate(const char* context, const char* sourceText, const char*,
                                     int) const {
    if (context == nullptr || sourceText == nullptr || !m_marks(context, sourceText))
        return {};
    return Marked(QString::fromUtf8(sourceText));
}

bool MarkingTranslator::isEmpty() const {
    return false;
}

MarkingTranslator::TextFilter
MarkingTranslator::TemplateAndQtOwn(const TranslationTemplate& words) {
    std::set<QString> ours;
    for (const auto& message : words.messages)
        ours.insert(message.first);
    return [messages = words.messages, ours](const char* context, const char* sourceText) {
        const QString name = QString::fromLatin1(context);
        if (ours.contains(name))
            return messages.contains({name, QString::fromUtf8(sourceText)});
        // Qt's classes are named Q and a capital: QPlatformTheme, QCommandLineParser.
        return name.size() > 1 && name[0] == u'Q' && name[1].isUpper();
    };
}

QString MarkingTranslator::Marked(const QString& text) {
    return QChar(kOpen) + text + QChar(kClose);
}

QString MarkingTranslator::Unmarked(QString text, QStringList data) {
    // A span holding no other span is innermost; removing those until none is left takes nested
    // texts (a message inside a message) apart from the inside out.
    static const QRegularExpression innermost(QStringLiteral("\u27E6[^\u27E6\u27E7]*\u27E7"));
    for (qsizetype before = -1; before != text.size();) {
        before = text.size();
        text.remove(innermost);
    }
    // A longer data string may hold a shorter one: the longer goes first.
    std::sort(data.begin(), data.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& each : std::as_const(data)) {
        if (!each.isEmpty())
            text.remove(each);
    }
    return text;
}

bool MarkingTranslator::HasLetter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar character) { return character.isLetter(); });
}
