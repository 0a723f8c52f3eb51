// The workflows that talk to the unit: send a dump file to it, and back a bank (or its system
// data) up into a file. They run the device layer's sessions on an opened port and turn what
// happened into an outcome whose message a face shows as it stands. Progress and cancel go
// through the services, and nothing else does: the app may run these on a worker thread.
#pragma once

#include "UiServices.h"
#include "device/MidiPort.h"
#include "device/Transport.h"

#include <QString>
#include <optional>
#include <vector>

struct DeviceOutcome {
    enum class Kind {
        Done,
        DoneUnconfirmed,
        Cancelled,
        NoPort,
        PortBusy,
        PortGone,
        NoAnswer,
        ModelMismatch,
        UnitError,
        Timeout,
        BrokenDump,
        ShortDump,
        NotADump,
        BankNotOfModel,
        CouldNotRead,
        CouldNotWrite,
        TargetExists,
        UnknownModel // the unit answered with a model Kestrune does not know
    };
    Kind kind = Kind::Done;
    int presetsDone = 0; // presets that went through (send) or came (receive)
    int presetTotal = 0;
    QString path;    // the file sent or written
    QString message; // a whole sentence for the user: what happened (and what to try, for errors)
    bool Succeeded() const { return kind == Kind::Done || kind == Kind::DoneUnconfirmed; }
};

struct SendRequest {
    QString file;
    QString port; // "" = find the unit
    std::optional<int> bankIndex;
    std::optional<int> paceMs;
    int timeoutMs = static_cast<int>(device::kDefaultTimeout.count());
};

struct ReceiveRequest {
    std::optional<int> bankIndex; // none = the system data
    QString target;
    bool replaceExisting = false;
    QString port;
    int timeoutMs = static_cast<int>(device::kDefaultTimeout.count());
    int silenceMs = static_cast<int>(device::kDefaultSilence.count());
};

class DeviceWorkflows {
public:
    // Progress (ReportProgress: done/total presets, text "A003 Clean") and cancel
    // (CancelRequested, between two messages) go through the services.
    explicit DeviceWorkflows(UiServices& services);

    DeviceOutcome SendFile(const SendRequest& request);
    // The file is written only when the dump is whole, atomically; an existing target only with
    // replaceExisting.
    DeviceOutcome ReceiveBank(const ReceiveRequest& request);

private:
    UiServices& m_services;
};
