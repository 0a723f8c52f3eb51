// An option of a command as its help shows it: the parser's option, the words of the help's left
// column and what the option does. A command's --help is made of these, so the help and what the
// parser takes cannot drift apart.
#pragma once

#include <QCommandLineOption>
#include <QString>

struct CommandOption {
    QCommandLineOption option;
    QString term;        // the left column, "--port PORT", translated
    QString description; // the right column, translated; its lines apart by '\n'
};
