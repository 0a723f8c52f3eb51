// The workflows that talk to the unit: send a dump file to it, and back a bank (or its system
// data) up into a file. They run the device layer's sessions on an opened port and turn what
// happened into an outcome whose message a face shows as it stands. They take only progress and
// cancel (WorkProgress), so the app may run them on a worker thread.
#pragma once

#include "DeviceFaultTexts.h"
#include "UnitReach.h"
#include "device/FirmwareQuery.h"
#include "device/MidiPort.h"
#include "device/ProbeSession.h"
#include "device/SendSession.h"
#include "device/Transport.h"
#include "files/WorkProgress.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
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
        UnknownModel, // the unit answered with a model Kestrune does not know
        NotOnePreset, // a place was chosen for a file of more than one preset
        CannotKeep    // a send that cannot read back what it overwrites (a paced one) was not
                      // told to go without keeping it
    };
    Kind kind = Kind::Done;
    int presetsDone = 0; // presets that went through (send) or came (receive)
    int presetTotal = 0;
    QString path;    // the file sent or written
    QString message; // a whole sentence for the user: what happened (and what to try, for errors)
    // A send: where what it overwrote is kept ("" when nothing was), and whether nothing was
    // sent because the banks it would overwrite could not be read or kept (a send that keeps
    // nothing may still go).
    QString keptIn;
    bool keepingFailed = false;
    int presetsAlreadyThere = 0; // a send: presets of the file the unit held already, not sent
    // A send: the messages rewritten for the unit's model (an XL dump sent to an XL+, or the
    // other way); and, for a ModelMismatch, the unit's model when such a rewrite would have made
    // the file fit.
    int messagesConverted = 0;
    std::optional<uint8_t> convertibleTo;
    bool Succeeded() const { return kind == Kind::Done || kind == Kind::DoneUnconfirmed; }
    static DeviceOutcome Of(Kind kind, const QString& path, const QString& message) {
        DeviceOutcome outcome;
        outcome.kind = kind;
        outcome.path = path;
        outcome.message = message;
        return outcome;
    }
};

// The message, with what to try after the port went away when it did: the one advice every
// exchange with the unit gives.
QString WithPortAdvice(DeviceOutcome::Kind kind, QString message);

struct SendRequest {
    QString file;
    // The file's bytes when the caller has read them already (the app reads once, off the GUI
    // thread, and sends what it compared); none: the file is read here.
    std::shared_ptr<const std::vector<uint8_t>> fileBytes;
    UnitReach reach;
    std::optional<int> bankIndex;
    // A single preset sent to this number (a slot's, or device::kEditBufferNumber) whatever its
    // header says; bankIndex is then not used.
    std::optional<int> presetNumber;
    std::optional<int> paceMs;
    // Read the banks the file writes into first and keep them in keepFolder (made when needed;
    // "" for a new folder under the backups root); then only presets that differ from the
    // unit's are sent, unless sendAll.
    bool keepOverwritten = true;
    bool sendAll = false;
    QString keepFolder;
    // A file of the XL sent to an XL+, or the other way, goes with its model byte and check
    // bytes rewritten for the unit as it answered the model query; refused without.
    bool convertModel = false;
};

struct ReceiveRequest {
    std::optional<int> bankIndex; // none = the system data
    QString target;
    bool replaceExisting = false;
    UnitReach reach;
};

// Banks read from the unit into memory, for a comparison or to keep them before a send.
struct ReadBanksRequest {
    UnitReach reach;
    std::vector<int> banks; // 0 for A ...
};

struct BanksRead {
    // The bank that did not come whole and why ("Bank B could not be read from the unit: ..."),
    // or the port that could not be opened.
    std::optional<DeviceOutcome> failure;
    std::optional<uint8_t> unitModel;          // as the unit answered, when it did
    std::map<int, std::vector<uint8_t>> banks; // by bank index, each whole and sound
};

struct ProbeRequest {
    // The probe's own waits, as its session states them.
    UnitReach reach{{}, device::t_probe_options{}.timeout, device::t_probe_options{}.silence};
};

// What a probe found, as facts for the face to put in words.
struct ProbeOutcome {
    std::optional<DeviceOutcome> failure; // the port could not be opened: why, as for a send
    bool sequencerRoad = false;           // the road taken: the sequencer, else the raw port
    QString port;                         // its sequencer address, or the raw node
    device::t_probe_facts facts;
};

// The unit's firmware version as asked on its port, for the record a backup keeps.
struct FirmwareOutcome {
    std::optional<DeviceOutcome> failure; // the port could not be opened: why, as for a send
    device::t_firmware_answer answer;     // what the unit told, or why it told nothing
};

// A file checked for a send before any port opens: why it cannot go (worded as the send words
// it), or the model of its presets.
struct FileCheck {
    std::optional<DeviceOutcome> refusal;
    uint8_t model = 0;
};

class DeviceWorkflows {
public:
    // What SendFile checks of the file before it opens the port: read whole, laid out, planned
    // for request's bank or preset number.
    static FileCheck CheckFileToSend(const SendRequest& request);
    // The same for SendSystemData: read whole and a whole system dump (a cab, a preset, a bank
    // ... refused, named for what it is); nothing is asked of the unit.
    static std::optional<DeviceOutcome> CheckSystemFileToSend(const QString& file);

    // Progress (ReportProgress: done/total presets, text "A003 Clean") and cancel
    // (CancelRequested, between two messages) go through `progress`.
    // What the user may do next is said in the face's words (`advice`, which outlives the
    // workflows).
    DeviceWorkflows(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice);

    DeviceOutcome SendFile(const SendRequest& request);
    // The file is written only when the dump is whole, atomically; an existing target only with
    // replaceExisting.
    DeviceOutcome ReceiveBank(const ReceiveRequest& request);
    // Every bank asked for, each whole, or the first that was not; nothing is written.
    BanksRead ReadBanks(const ReadBanksRequest& request);
    // Asks the unit only questions (ProbeSession) and writes nothing anywhere.
    ProbeOutcome Probe(const ProbeRequest& request);
    // Asks the unit its model and firmware version, nothing else.
    FirmwareOutcome AskFirmware(const UnitReach& reach);
    // Sends a system dump (a backup's system.syx) back to the unit, every message confirmed
    // unless paceMs is given; the file is checked whole before the port opens. bankIndex is not
    // used.
    DeviceOutcome SendSystemData(const SendRequest& request);

private:
    // The banks the plan writes into (`banks`) read and kept, then only what differs sent.
    DeviceOutcome SendKeeping(device::Transport& transport, device::t_send_options options,
                              const device::t_send_plan& plan, const std::vector<int>& banks,
                              const SendRequest& request);

    WorkProgress& m_progress;
    const DeviceFaultTexts::FaceAdvice& m_advice;
};

// One port held open for the parts of one piece of work (a backup's banks and system data): the
// unit's model is asked on it once, and that answer holds for every part that follows.
class UnitPortSession {
public:
    UnitPortSession(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice);
    UnitPortSession(const UnitPortSession&) = delete;
    UnitPortSession& operator=(const UnitPortSession&) = delete;
    ~UnitPortSession();

    // Opens `port` ("" = find the unit); why not, worded as for a send. The calls below need it
    // open.
    std::optional<DeviceOutcome> Open(const QString& port);
    // The unit's firmware version; the model it answers on the way becomes the session's.
    device::t_firmware_answer AskFirmware(std::chrono::milliseconds timeout);
    // The unit's model, once answered on this port.
    std::optional<uint8_t> Model() const { return m_model; }
    // As DeviceWorkflows::ReceiveBank, on the held port (request.reach.port is not used): the model
    // is asked only if no part has had its answer yet.
    DeviceOutcome ReceiveBank(const ReceiveRequest& request);

private:
    WorkProgress& m_progress;
    const DeviceFaultTexts::FaceAdvice& m_advice;
    std::unique_ptr<device::Transport> m_transport;
    std::optional<uint8_t> m_model;
};
