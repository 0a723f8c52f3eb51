// The millisecond options of the commands that talk to the unit: --timeout, --silence (read by
// UnitCommand) and send's --pace.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <initializer_list>
#include <optional>

// The longest time a millisecond option takes: a day.
inline constexpr int kMostMilliseconds = 24 * 60 * 60 * 1000;

// A whole number of milliseconds from `least` to kMostMilliseconds; none for anything else.
std::optional<int> Milliseconds(const QString& text, int least);
// The usage error for a value Milliseconds refused: "--timeout takes a whole number of
// milliseconds from 1 to 86400000, not 'x'". `option` is the name without its dashes.
QString MillisecondsRefused(const QString& option, int least, const QString& text);

// A millisecond option of a command, the least it takes, and where its value goes.
struct MillisecondOption {
    const QCommandLineOption* option;
    int least;
    std::optional<int>* value;
};
// Reads each option that is set into its value; the usage error for the first one refused.
std::optional<QString> ReadMilliseconds(const QCommandLineParser& parser,
                                        std::initializer_list<MillisecondOption> options);
