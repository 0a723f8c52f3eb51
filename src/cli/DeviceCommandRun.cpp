#include "DeviceCommandRun.h"

#include "QStringOutput.h"
#include "unit/DeviceWorkflows.h"

#include <QCoreApplication>
#include <ostream>

std::optional<int> Milliseconds(const QString& text, int least) {
    bool number = false;
    const int value = text.toInt(&number);
    if (!number || value < least || value > kMostMilliseconds || text.startsWith(u'+'))
        return std::nullopt;
    return value;
}

QString MillisecondsRefused(const QString& option, int least, const QString& text) {
    //: %1 is the option's name without its dashes, %2 and %3 the least and the most it takes,
    //: %4 the value given.
    return QCoreApplication::translate(
               "DeviceCommandRun",
               "--%1 takes a whole number of milliseconds from %2 to %3, not '%4'")
        .arg(option, QString::number(least), QString::number(kMostMilliseconds), text);
}

std::optional<QString> ReadMilliseconds(const QCommandLineParser& parser,
                                        std::initializer_list<MillisecondOption> options) {
    for (const MillisecondOption& each : options) {
        if (!parser.isSet(*each.option))
            continue;
        const QString text = parser.value(*each.option);
        *each.value = Milliseconds(text, each.least);
        if (!*each.value)
            return MillisecondsRefused(each.option->names().front(), each.least, text);
    }
    return std::nullopt;
}

std::optional<QString> ReadTimeoutAndSilence(const QCommandLineParser& parser,
                                             const QCommandLineOption& timeout,
                                             const QCommandLineOption& silence, int& timeoutMs,
                                             int& silenceMs) {
    std::optional<int> timeoutRead;
    std::optional<int> silenceRead;
    if (std::optional<QString> refused =
            ReadMilliseconds(parser, {{&timeout, 1, &timeoutRead}, {&silence, 1, &silenceRead}}))
        return refused;
    timeoutMs = timeoutRead.value_or(timeoutMs);
    silenceMs = silenceRead.value_or(silenceMs);
    return std::nullopt;
}

ExitCode EndWith(const DeviceOutcome& outcome, std::ostream& out, std::ostream& err) {
    if (outcome.Succeeded()) {
        out << outcome.message << '\n';
        out.flush();
        return ExitCode::Success;
    }
    err << "kestrune-cli: " << outcome.message << '\n';
    return ExitCode::Failure;
}

ExitCode EndSend(const DeviceOutcome& outcome, std::ostream& out, std::ostream& err,
                 const std::function<ExitCode(const QString&)>& usageError) {
    using Kind = DeviceOutcome::Kind;
    if (outcome.kind == Kind::BankNotOfModel || outcome.kind == Kind::NotOnePreset)
        return usageError(outcome.message);
    if (outcome.kind == Kind::CannotKeep)
        return usageError(outcome.message + u' ' +
                          QCoreApplication::translate(
                              "DeviceCommandRun", "Add --no-backup to send without keeping them."));
    if (!outcome.keepingFailed)
        return EndWith(outcome, out, err);
    DeviceOutcome told = outcome;
    told.message += u' ' + QCoreApplication::translate(
                               "DeviceCommandRun",
                               "Add --no-backup to send without keeping what is overwritten.");
    return EndWith(told, out, err);
}
