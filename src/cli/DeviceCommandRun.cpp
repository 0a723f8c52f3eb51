#include "DeviceCommandRun.h"

#include "QStringOutput.h"
#include "document/DeviceWorkflows.h"

#include <ostream>

std::optional<int> Milliseconds(const QString& text) {
    bool number = false;
    const int value = text.toInt(&number);
    if (!number || value < 0 || value > 24 * 60 * 60 * 1000 || text.startsWith(u'+'))
        return std::nullopt;
    return value;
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
