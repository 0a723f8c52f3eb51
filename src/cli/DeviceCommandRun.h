// What send and receive share: their millisecond options, and how a device outcome ends the
// command (its message on stdout for success, on stderr otherwise; the exit status).
#pragma once

#include "ExitCode.h"

#include <QString>
#include <iosfwd>
#include <optional>

struct DeviceOutcome;

// A whole number of milliseconds from 0 to a day; none for anything else.
std::optional<int> Milliseconds(const QString& text);

// Done and DoneUnconfirmed exit 0, every other kind 1 (BankNotOfModel is the caller's to turn
// into a usage error).
ExitCode EndWith(const DeviceOutcome& outcome, std::ostream& out, std::ostream& err);
