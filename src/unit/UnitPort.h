// The unit's port opened as the sends and backups open it (the road chosen, a busy port's holder
// named), for the workflows that run their own sessions on it.
#pragma once

#include "DeviceWorkflows.h"
#include "device/Transport.h"

#include <QString>
#include <memory>
#include <optional>

struct UnitPortOpened {
    std::unique_ptr<device::Transport> transport;
    std::optional<DeviceOutcome> failure; // why it could not be opened, `path` its path
};

// `port` "" finds the unit; `path` is the file the failure's outcome names, in which the face's
// advice says what to do next.
UnitPortOpened OpenUnitPort(const QString& port, const QString& path,
                            const DeviceFaultTexts::FaceAdvice& advice);
