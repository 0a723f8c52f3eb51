// No text that reads like words is left out of the translation template: every string literal of
// src/ with two words in it is either handed to translators (lupdate found it in a tr() or
// translate() call) or marked on its line as data that stays as it is ("// untranslated: why").
#include "support/TranslationTemplate.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct SourceLiteral {
    QString text; // adjacent literals joined, escapes undone
    int firstLine = 0;
    int lastLine = 0;
};

struct ScannedSource {
    std::vector<SourceLiteral> literals;
    std::set<int> untranslatedLines; // lines that carry the "untranslated:" comment
};

QChar Unescaped(QChar escaped) {
    switch (escaped.unicode()) {
    case u'n':
        return u'\n';
    case u't':
        return u'\t';
    default:
        return escaped; // \" \\ \'
    }
}

// A small C++ lexer: comments, character literals, string literals (with u8, u, U and L
// prefixes) and preprocessor lines, enough for our sources, which hold no raw strings.
ScannedSource Scan(const QString& code) {
    ScannedSource scanned;
    int line = 1;
    bool joinable = false; // only white space and comments since the last literal ended
    bool lineStart = true;
    const qsizetype size = code.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = code[i];
        if (c == u'\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (lineStart && c == u'#') { // a preprocessor line: #include <...> and the like
            while (i < size && code[i] != u'\n')
                ++i;
            joinable = false;
            continue;
        }
        lineStart = false;
        if (code.mid(i, 2) == u"//") {
            const qsizetype end = code.indexOf(u'\n', i);
            const QString comment = code.mid(i, end < 0 ? -1 : end - i);
            if (comment.contains(QStringLiteral("untranslated:")))
                scanned.untranslatedLines.insert(line);
            i = end < 0 ? size : end;
            continue;
        }
        if (code.mid(i, 2) == u"/*") {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            line += static_cast<int>(code.mid(i, stop - i).count(u'\n'));
            i = stop;
            continue;
        }
        if (c == u'\'') { // a character literal
            ++i;
            while (i < size && code[i] != u'\'')
                i += code[i] == u'\\' ? 2 : 1;
            ++i;
            joinable = false;
            continue;
        }
        if (c == u'"') {
            const int startLine = line;
            QString text;
            ++i;
            while (i < size && code[i] != u'"') {
                if (code[i] == u'\\' && i + 1 < size) {
                    text += Unescaped(code[i + 1]);
                    i += 2;
                } else {
                    text += code[i++];
                }
            }
            ++i;
            if (joinable && !scanned.literals.empty()) {
                scanned.literals.back().text += text;
                scanned.literals.back().lastLine = line;
            } else {
                scanned.literals.push_back({text, startLine, line});
            }
            joinable = true;
            continue;
        }
        // A literal's prefix (u8"..", u"..", L"..") keeps the join; anything else ends it.
        const bool prefix = (c == u'u' || c == u'U' || c == u'L') &&
                            (code.mid(i + 1, 1) == u"\"" || code.mid(i + 1, 3) == u"8\"");
        if (!prefix) {
            joinable = false;
            while (i < size && (code[i].isLetterOrNumber() || code[i] == u'_'))
                ++i;
            if (i < size && !code[i].isLetterOrNumber() && code[i] != u'_' && !code[i].isSpace() &&
                code[i] != u'"' && code[i] != u'\'' && code.mid(i, 2) != u"//" &&
                code.mid(i, 2) != u"/*")
                ++i;
            continue;
        }
        i += code[i + 1] == u'8' ? 2 : 1;
    }
    return scanned;
}

// Two words of letters side by side: a text a user would read.
bool ReadsLikeWords(const QString& text) {
    static const QRegularExpression twoWords(QStringLiteral("[A-Za-z]{2,} +[A-Za-z]{2,}"));
    return twoWords.match(text).hasMatch();
}

bool MarkedUntranslated(const ScannedSource& scanned, const SourceLiteral& literal) {
    return scanned.untranslatedLines.contains(literal.firstLine) ||
           scanned.untranslatedLines.contains(literal.lastLine);
}

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

TEST(SourceTexts, TheScannerJoinsAdjacentLiteralsAndUndoesEscapes) {
    const ScannedSource scanned = Scan(QStringLiteral(
        "#include \"not a text.h\"\n"
        "auto a = tr(\"Could not \"\n"
        "            \"read %1\\n\"); // a comment with \"quotes\" in it\n"
        "/* \"in a block\" */ char q = '\"'; auto b = u\"two\" \"words\"; // untranslated: data\n"
        "f(\"one\", \"two\");\n"));
    ASSERT_EQ(scanned.literals.size(), 4u);
    EXPECT_EQ(scanned.literals[0].text, QStringLiteral("Could not read %1\n"));
    EXPECT_EQ(scanned.literals[0].firstLine, 2);
    EXPECT_EQ(scanned.literals[0].lastLine, 3);
    EXPECT_EQ(scanned.literals[1].text, QStringLiteral("twowords"));
    EXPECT_TRUE(MarkedUntranslated(scanned, scanned.literals[1]));
    EXPECT_EQ(scanned.literals[2].text, QStringLiteral("one"));
    EXPECT_EQ(scanned.literals[3].text, QStringLiteral("two"));
    EXPECT_FALSE(MarkedUntranslated(scanned, scanned.literals[0]));
}

TEST(SourceTexts, EveryTextThatReadsLikeWordsIsInTheTemplateOrMarkedAsData) {
    const TranslationTemplate words = ReadBuiltTranslationTemplate();
    ASSERT_TRUE(words.error.isEmpty()) << words.error.toStdString();

    QStringList escaped;
    int scannedFiles = 0;
    QDirIterator files(QStringLiteral(KESTRUNE_SOURCE_DIR), {"*.cpp", "*.h", "*.h.in"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        ++scannedFiles;
        const ScannedSource scanned = Scan(ReadText(path));
        for (const SourceLiteral& literal : scanned.literals) {
            if (ReadsLikeWords(literal.text) && !words.HoldsText(literal.text) &&
                !MarkedUntranslated(scanned, literal))
                escaped.append(QStringLiteral("%1:%2: \"%3\"")
                                   .arg(path.mid(path.indexOf(u"/src/") + 1))
                                   .arg(literal.firstLine)
                                   .arg(literal.text));
        }
    }
    EXPECT_GT(scannedFiles, 50);
    EXPECT_TRUE(escaped.isEmpty()) << "texts that are neither translated nor marked untranslated:\n"
                                   << escaped.join(u'\n').toStdString();
}

// The template holds what each layer shows, under the context a translator sees it in.
TEST(SourceTexts, TheTemplateHoldsTheTextsOfEveryLayer) {
    const TranslationTemplate words = ReadBuiltTranslationTemplate();
    ASSERT_TRUE(words.error.isEmpty()) << words.error.toStdString();
    const std::pair<const char*, const char*> samples[] = {
        {"WorkflowTexts", "Bank saved to %1"},
        {"CBankReorderDlg", "Reorder your presets"},
        {"CMainFrame", "&Build Bank from Folder..."},
        {"DeviceOutcomeTexts", "Choose another name, or agree to replace the file."},
    };
    for (const auto& [context, text] : samples)
        EXPECT_TRUE(words.Holds(QString::fromLatin1(context), QString::fromLatin1(text)))
            << context << ": " << text;
}

// Each English plural form is kept for a text the programs still pass: a text changed in the
// sources without its English forms would lose its singular ("1 presets") unnoticed.
TEST(SourceTexts, EveryEnglishPluralIsForATextOfTheTemplate) {
    const TranslationTemplate words = ReadBuiltTranslationTemplate();
    ASSERT_TRUE(words.error.isEmpty()) << words.error.toStdString();
    const TranslationTemplate english =
        ReadTranslationTemplate(QStringLiteral(KESTRUNE_ENGLISH_TRANSLATION));
    ASSERT_TRUE(english.error.isEmpty()) << english.error.toStdString();
    EXPECT_GE(english.messages.size(), 10u);
    for (const auto& [context, text] : english.messages)
        EXPECT_TRUE(words.Holds(context, text))
            << context.toStdString() << ": " << text.toStdString();
}

} // namespace
