#include "Command.h"

#include "QStringOutput.h"
#include "files/NativeName.h"

#include <algorithm>
#include <ostream>

namespace {

const QCommandLineOption kHelpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});

// "-o" or "--order", as the option is typed.
QString Spelled(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Where a description starts in the help's two columns.
constexpr qsizetype kDescriptionColumn = 22;

// A two-column entry: the term, then the description beside it where the term leaves room,
// else below it; the description's further lines under its first.
QString Entry(const QString& term, const QString& description) {
    const QString indent(kDescriptionColumn, u' ');
    QString entry = QStringLiteral("  ") + term;
    if (entry.size() + 2 > kDescriptionColumn)
        entry += u'\n' + indent;
    else
        entry += QString(kDescriptionColumn - entry.size(), u' ');
    entry += QString(description).replace(u'\n', u'\n' + indent);
    return entry + u'\n';
}

} // namespace

Command::Command(QString name, CommandHelp help)
    : m_name(std::move(name)), m_help(std::move(help)) {}

Command::~Command() = default;

void Command::AddOption(CommandOption option) {
    m_options.push_back(std::move(option));
}

bool Command::Declares(const QCommandLineOption& option) const {
    return std::any_of(m_options.begin(), m_options.end(), [&option](const CommandOption& each) {
        return each.option.names() == option.names();
    });
}

QString Command::Help() const {
    QString help =
        m_help.usage + u'\n' + m_help.about + QStringLiteral("\n\n") + tr("Options:") + u'\n';
    for (const CommandOption& each : m_options)
        help += Entry(each.term, each.description);
    return help + Entry(tr("-h, --help"), tr("show this help"));
}

QString Command::Listing() const {
    // A synopsis too long for one line goes on, indented, on the next.
    const QString synopsis = QString(m_help.synopsis).replace(u'\n', QStringLiteral("\n        "));
    return Entry(synopsis, m_help.summary);
}

ExitCode Command::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    QStringList words{QStringLiteral("kestrune-cli")};
    for (const std::string& arg : args) {
        // Held by its bytes: a path that is no UTF-8 text names the file it was typed for.
        const QString word = PathFromNative(QByteArray::fromStdString(arg));
        words.append(word);
    }
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOption(kHelpOption);
    for (const CommandOption& each : m_options)
        parser.addOption(each.option);
    // The parser's own words for a value missing at the end, or one given to an option that takes
    // none, are not this tool's.
    for (qsizetype index = 1; index < words.size(); ++index) {
        if (words[index] == QStringLiteral("--"))
            break;
        for (const CommandOption& each : m_options) {
            const QCommandLineOption& option = each.option;
            for (const QString& name : option.names()) {
                if (option.valueName().isEmpty() && name.size() > 1 &&
                    words[index].startsWith(Spelled(name) + u'='))
                    return UsageError(err, tr("option %1 takes no value").arg(Spelled(name)));
            }
        }
        if (index + 1 < words.size())
            continue;
        for (const CommandOption& each : m_options) {
            const QCommandLineOption& option = each.option;
            for (const QString& name : option.names()) {
                if (!option.valueName().isEmpty() && words[index] == Spelled(name))
                    return UsageError(err, tr("option %1 needs a value").arg(Spelled(name)));
            }
        }
    }
    if (!parser.parse(words)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return UsageError(err,
                              tr("%1: unknown option '%2'").arg(m_name, Spelled(unknown.front())));
        //: %1 is the command's name, %2 what the command-line parser found wrong.
        return UsageError(err, tr("%1: %2").arg(m_name, parser.errorText()));
    }
    if (parser.isSet(kHelpOption)) {
        out << Help();
        return ExitCode::Success;
    }
    if (const auto problem = Problem(parser))
        return UsageError(err, *problem);
    return Execute(parser, out, err);
}

// What QCommandLineParser lets through and this command line does not take: an option given
// twice, and an empty value (-o '', --order=, and -o= which the parser reads as -o '').
std::optional<QString> Command::Problem(const QCommandLineParser& parser) const {
    const QStringList given = parser.optionNames();
    for (const CommandOption& each : m_options) {
        const QCommandLineOption& option = each.option;
        qsizetype times = 0;
        for (const QString& name : option.names())
            times += given.count(name);
        const QString spelled = Spelled(option.names().front());
        if (times > 1)
            return tr("option %1 given twice").arg(spelled);
        if (times == 1 && !option.valueName().isEmpty() && parser.value(option).isEmpty())
            return tr("option %1 needs a value that is not empty").arg(spelled);
    }
    return std::nullopt;
}

ExitCode Command::UsageError(std::ostream& err, const QString& message) const {
    //: %1 is the command's name, as typed.
    err << "kestrune-cli: " << message << '\n'
        << tr("Try 'kestrune-cli %1 --help'.").arg(m_name) << '\n';
    return ExitCode::Usage;
}

std::string Command::Original(const QString& operand) {
    return NativeName(operand).toStdString();
}
