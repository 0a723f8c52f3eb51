// What the app tells when a send or a backup ended: the workflow's sentence, and for a failure
// what the user can try, by the kind of failure.
#pragma once

#include "unit/DeviceWorkflows.h"

#include <QString>

namespace DeviceOutcomeTexts {

// What to try after a failure of this kind; "" for the kinds that are no failure.
QString Hint(DeviceOutcome::Kind kind);
// The warning's text: the outcome's message, a blank line, the hint.
QString Warning(const DeviceOutcome& outcome);
// A stopped send or backup: how many presets went through, and for a send where what it
// overwrote is kept.
QString Cancelled(const DeviceOutcome& outcome, bool sending);

} // namespace DeviceOutcomeTexts
