// The unit's port opened, or why not: the unit found by the rule without a name, else the name
// given (a sequencer address, a node, a port's name); the road chosen, a busy port's holder named.
// Every workflow that talks to the unit opens it here.
#pragma once

#include "DeviceWorkflows.h"
#include "device/Transport.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

struct UnitPortOpened {
    std::unique_ptr<device::Transport> transport;
    std::optional<DeviceOutcome> failure; // why it could not be opened, `path` its path
    bool sequencerRoad = false;           // the road taken: the sequencer, else the raw port
    std::string port;                     // the sequencer address or the raw node taken
};

// `port` "" finds the unit; `path` is the file the failure's outcome names, in which the face's
// advice says what to do next.
UnitPortOpened OpenUnitPort(const QString& port, const QString& path,
                            const DeviceFaultTexts::FaceAdvice& advice);
