/*
 * Reads the millisecond options. Milliseconds bounds one text, and MillisecondsRefused words its
 * refusal. ReadMilliseconds walks a list of options, writes each set option's result into the
 * caller's optional, and stops at the first one refused.
 */
#include "DeviceCommandRun.h"

#include "QStringOutput.h"
#include "unit/DeviceWorkflows.h"
#include <QCoreApplication>

std::optional<int> Milliseconds(const QString& text, int least) {
    bool number = false;
    const int value = text.toInt(&number);
    // Non-numbers, values below least or above a day, and any text starting with '+' are refused.
    // With least 1, "0", "86400001" and "+5" all give none.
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
        // An option not given leaves its optional as the caller set it.
        if (!parser.isSet(*each.option))
            continue;
        const QString text = parser.value(*each.option);
        *each.value = Milliseconds(text, each.least);
        if (!*each.value)
            return MillisecondsRefused(each.option->names().front(), each.least, text);
    }
    return std::nullopt;
}
