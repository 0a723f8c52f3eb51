// One verb of kestrune-cli: its own options, its own help and its own parse of the words after
// it. Each command is one subclass; RunCli picks it by name.
#pragma once

#include "ExitCode.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Command {
    Q_DECLARE_TR_FUNCTIONS(Command)

public:
    Command(QString name, QString help);
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command();

    const QString& Name() const { return m_name; }

    // The words after the command's name. -h/--help shows the help; a wrong command line is told
    // on err with exit status 2 and nothing is done.
    ExitCode Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

protected:
    // The options the command takes besides -h/--help, added by the subclass's constructor.
    void AddOption(const QCommandLineOption& option);
    // Runs the command on a parsed command line: every option given at most once, no value
    // empty.
    virtual ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                             std::ostream& err) = 0;

    // "kestrune-cli: MESSAGE" and where the command's help is. The program's name stays as it
    // is: scripts and people look for it at the start of the line.
    ExitCode UsageError(std::ostream& err, const QString& message) const;
    // An operand as it was given, byte for byte (a name need not be UTF-8).
    std::string Original(const QString& operand) const;

private:
    std::optional<QString> Problem(const QCommandLineParser& parser) const;

    QString m_name;
    QString m_help;
    std::vector<QCommandLineOption> m_options;
    std::map<QString, std::string> m_originals;
};
