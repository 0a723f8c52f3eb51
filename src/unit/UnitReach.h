// How a piece of work reaches the unit: the port and how long the unit may take. Every request
// that talks to the unit holds one; the command line fills it from --port, --timeout and
// --silence, the app from the chosen port and its settings.
#pragma once

#include "device/Transport.h"

#include <QString>
#include <chrono>

struct UnitReach {
    QString port; // "" = find the unit
    // To answer at all (the model query, each reply, the port taking the bytes of a request).
    std::chrono::milliseconds timeout = device::kDefaultTimeout;
    // The quiet that ends a dump.
    std::chrono::milliseconds silence = device::kDefaultSilence;
};
