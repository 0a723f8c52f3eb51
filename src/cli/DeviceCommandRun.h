// What the commands that talk to the unit share: their millisecond options, how their work runs
// (progress on a terminal, Ctrl+C as a cancel) and how a device outcome ends the command (its
// message on stdout for success, on stderr otherwise; the exit status).
#pragma once

#include "CliServices.h"
#include "ExitCode.h"
#include "InterruptFlag.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>

struct DeviceOutcome;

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

// --timeout and --silence, where they are set, into the two fields (left as they are
// otherwise); the usage error for the first value refused.
std::optional<QString> ReadTimeoutAndSilence(const QCommandLineParser& parser,
                                             const QCommandLineOption& timeout,
                                             const QCommandLineOption& silence, int& timeoutMs,
                                             int& silenceMs);

// Runs `work` (given the command's services) with its progress line shown where stderr is a
// terminal and Ctrl+C taken as a cancel; the line is ended before the outcome is returned.
template <typename Work> auto RunOnTheUnit(std::ostream& out, std::ostream& err, Work work) {
    CliServices services({}, out, err);
    services.SetProgressShown(CliServices::IsTerminal(err));
    const InterruptFlag interrupt;
    auto outcome = work(services);
    services.EndProgressLine();
    return outcome;
}

// Done and DoneUnconfirmed exit 0, every other kind 1 (BankNotOfModel is the caller's to turn
// into a usage error).
ExitCode EndWith(const DeviceOutcome& outcome, std::ostream& out, std::ostream& err);
// How a send ends the command: as EndWith, a bank the model lacks and a paced send that would
// keep what it overwrites are wrong command lines, and a send stopped because nothing could be
// kept says how to send without keeping.
// `usageError` words a wrong command line as the command does.
ExitCode EndSend(const DeviceOutcome& outcome, std::ostream& out, std::ostream& err,
                 const std::function<ExitCode(const QString&)>& usageError);
