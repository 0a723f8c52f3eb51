// One verb of kestrune-cli: its own options, its own help and its own parse of the words after
// it. Each command is one subclass; RunCli picks it by name. Its --help is made from what it
// declares: its usage, what it does, and each option with its description.
#pragma once

#include "CommandOption.h"
#include "ExitCode.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What a command's help says besides its options, each text translated.
struct CommandHelp {
    QString usage;    // "Usage: kestrune-cli send FILE ...", its lines apart by '\n'
    QString about;    // what the command does
    QString synopsis; // its line in the program's list of commands: "send FILE [--port PORT]"
    QString summary;  // beside that line there, its lines apart by '\n'
};

class Command {
    Q_DECLARE_TR_FUNCTIONS(Command)

public:
    Command(QString name, CommandHelp help);
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command();

    const QString& Name() const { return m_name; }
    // The command's --help: usage, what it does, then each option as declared and -h/--help.
    QString Help() const;
    // The command's entry in the program's --help: its synopsis and summary.
    QString Listing() const;
    // The options the command declares besides -h/--help, in the order its help shows them.
    const std::vector<CommandOption>& Options() const { return m_options; }

    // The words after the command's name. -h/--help shows the help; a wrong command line is told
    // on err with exit status 2 and nothing is done.
    ExitCode Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

protected:
    // An option the command takes besides -h/--help, added by the subclass's constructor in
    // the order its help shows them.
    void AddOption(CommandOption option);
    // The command takes `option` (one of the shared options, say).
    bool Declares(const QCommandLineOption& option) const;
    // Runs the command on a parsed command line: every option given at most once, no value
    // empty.
    virtual ExitCode Execute(const QCommandLineParser& parser, std::ostream& out,
                             std::ostream& err) = 0;

    // "kestrune-cli: MESSAGE" and where the command's help is. The program's name stays as it
    // is: scripts and people look for it at the start of the line.
    ExitCode UsageError(std::ostream& err, const QString& message) const;
    // An operand as it was given, byte for byte (a name need not be UTF-8).
    static std::string Original(const QString& operand);

private:
    std::optional<QString> Problem(const QCommandLineParser& parser) const;

    QString m_name;
    CommandHelp m_help;
    std::vector<CommandOption> m_options;
};
