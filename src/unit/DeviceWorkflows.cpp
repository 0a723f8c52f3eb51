#include "DeviceWorkflows.h"

#include "BackupFolders.h"
#include "DeviceFaultTexts.h"
#include "SlotComparison.h"
#include "UnitPort.h"
#include "device/DeviceMessages.h"
#include "device/PresetLayout.h"
#include "device/ReceiveSession.h"
#include "device/SendSession.h"
#include "device/SystemDataSession.h"
#include "files/DumpFile.h"
#include "files/FileContentIo.h"
#include "files/FileIdentity.h"
#include "files/FileSystemPath.h"
#include "files/NativeName.h"
#include "files/PathEntry.h"
#include "files/SaveTarget.h"
#include "files/WholeFileWriter.h"
#include "sysex/ModelConversion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = DeviceOutcome::Kind;

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

DeviceOutcome Outcome(Kind kind, const QString& path, const QString& message) {
    return DeviceOutcome::Of(kind, path, message);
}

// "A003 Clean": where the preset goes and its name, for a progress line.
QString ProgressText(const device::t_session_progress& progress) {
    const QString slot = device::IsEditBuffer(progress.slot)
                             ? QCoreApplication::translate("DeviceWorkflows", "edit buffer")
                             : DeviceFaultTexts::SlotName(progress.slot);
    if (progress.presetName.empty())
        return slot;
    return slot + u' ' + FromStd(progress.presetName);
}

// The session's progress and cancel through the services; each step shown as the preset under
// way, or as `line` for work that is no preset's.
device::t_session_hooks HooksOf(WorkProgress& services, const QString& line = {}) {
    device::t_session_hooks hooks;
    hooks.progress = [&services, line](const device::t_session_progress& progress) {
        services.ReportProgress({static_cast<qint64>(progress.presetsDone),
                                 static_cast<qint64>(progress.presetTotal),
                                 line.isEmpty() ? ProgressText(progress) : line});
    };
    hooks.cancelRequested = [&services] { return services.CancelRequested(); };
    hooks.askingAgain = [&services](const device::t_asking_again& again) {
        services.ReportProgress({0, again.bank ? qint64{device::kPresetsPerBank} : 1,
                                 DeviceFaultTexts::AskingAgain(again)});
    };
    return hooks;
}

Kind KindOf(device::SendResult result) {
    using R = device::SendResult;
    switch (result) {
    case R::Sent:
        return Kind::Done;
    case R::SentUnconfirmed:
        return Kind::DoneUnconfirmed;
    case R::NotADump:
        return Kind::NotADump;
    case R::BankOutOfRange:
        return Kind::BankNotOfModel;
    case R::NotOnePreset:
        return Kind::NotOnePreset;
    case R::NoAnswer:
        return Kind::NoAnswer;
    case R::ModelMismatch:
        return Kind::ModelMismatch;
    case R::UnitError:
        return Kind::UnitError;
    case R::Timeout:
        return Kind::Timeout;
    case R::InputLost: // the message says its reply may have been lost; to the caller, no reply
        return Kind::Timeout;
    case R::PortGone:
        return Kind::PortGone;
    case R::Cancelled:
        return Kind::Cancelled;
    }
    return Kind::PortGone;
}

Kind KindOf(device::ReceiveResult result) {
    using R = device::ReceiveResult;
    switch (result) {
    case R::Received:
        return Kind::Done;
    case R::BankOutOfRange:
        return Kind::BankNotOfModel;
    case R::NoAnswer:
    case R::NothingCame:
        return Kind::NoAnswer;
    case R::UnitError:
        return Kind::UnitError;
    case R::BrokenDump:
        return Kind::BrokenDump;
    case R::ShortDump:
        return Kind::ShortDump;
    case R::Timeout:
        return Kind::Timeout;
    case R::InputLost: // a hole in the dump
        return Kind::BrokenDump;
    case R::PortGone:
        return Kind::PortGone;
    case R::Cancelled:
        return Kind::Cancelled;
    case R::UnknownModel:
        return Kind::UnknownModel;
    case R::ModelMismatch:
        return Kind::ModelMismatch;
    }
    return Kind::PortGone;
}

// Why the backup could not be written into its folder, looked at before the unit is asked: none
// when the folder is there and this user may create a file in it.
std::optional<QString> FolderProblem(const SaveTarget& target) {
    if (target.IntoDevice())
        return std::nullopt;
    const QString folder = QFileInfo(target.WritePath()).absolutePath();
    const PathEntry info = PathEntry::At(folder);
    if (!info.resolves)
        //: %1 is a folder.
        return QCoreApplication::translate("DeviceWorkflows", "there is no folder %1").arg(folder);
    if (!info.folder)
        //: %1 is a path.
        return QCoreApplication::translate("DeviceWorkflows", "%1 is not a folder").arg(folder);
    if (::access(NativeName(folder).constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}

QString AlreadyExists(const QString& path) {
    return QCoreApplication::translate(
               "DeviceWorkflows",
               "%1 appeared while the dump came; it was left as it was, and nothing was written.")
        .arg(path);
}

// A file larger than any dump is refused by its size, before it is read whole.
std::optional<DeviceOutcome> RefusedForSize(const QString& path) {
    const dumpfile::OpenedDumpFile file = dumpfile::OpenDumpFile(FileSystemPath(path));
    if (!file.IsOpen() || file.Size() <= device::kLargestDumpSize)
        return std::nullopt;
    //: %1 is the file's path, %2 and %3 count bytes.
    return Outcome(
        Kind::NotADump, path,
        QCoreApplication::translate(
            "DeviceWorkflows",
            "Could not send %1: it holds %2 bytes, more than the largest dump any unit "
            "takes (6 banks of XL presets, %3 bytes). Nothing was sent.")
            .arg(path, QString::number(file.Size()), QString::number(device::kLargestDumpSize)));
}

// A file's bytes for a send, or why it cannot go: larger than any dump (refused by its size
// before it is read), or unreadable.
struct FileToSend {
    std::vector<uint8_t> bytes;
    std::optional<DeviceOutcome> refusal;
};

FileToSend ReadFileToSend(const QString& path) {
    FileToSend file;
    file.refusal = RefusedForSize(path);
    if (file.refusal)
        return file;
    dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(FileSystemPath(path));
    if (content.error != dumpfile::DumpFileError::None) {
        file.refusal = Outcome(Kind::CouldNotRead, path,
                               QCoreApplication::translate(
                                   "DeviceWorkflows", "Could not read %1: %2. Nothing was sent.")
                                   .arg(path, content.Reason()));
        return file;
    }
    file.bytes = std::move(content.bytes);
    return file;
}

// The bytes the caller read when it gave them, else the file read here.
FileToSend FileOf(const SendRequest& request) {
    if (request.fileBytes)
        return {*request.fileBytes, std::nullopt};
    return ReadFileToSend(request.file);
}

DeviceOutcome SendOutcome(const device::t_send_outcome& sent, const QString& path,
                          const QString& sentence) {
    DeviceOutcome outcome = Outcome(KindOf(sent.kind), path, {});
    outcome.message = WithPortAdvice(outcome.kind, sentence);
    outcome.presetsDone = static_cast<int>(sent.presetsSent);
    outcome.presetTotal = static_cast<int>(sent.presetTotal);
    return outcome;
}

DeviceOutcome SendOutcome(const device::t_send_outcome& sent, const QString& path,
                          const DeviceFaultTexts::FaceAdvice& advice) {
    return SendOutcome(sent, path, DeviceFaultTexts::SendOutcome(sent, advice));
}

// A send refused before any port opened: the unit was asked nothing, so no advice follows.
DeviceOutcome RefusedSend(const device::t_send_outcome& refusal, const QString& path) {
    return SendOutcome(refusal, path, DeviceFaultTexts::SendOutcome(refusal));
}

// The banks read one after the other on an opened port; the first that does not come whole ends
// the reading.
BanksRead ReadBanksOn(device::Transport& transport, const ReadBanksRequest& request,
                      WorkProgress& progress) {
    device::t_receive_options options;
    options.timeout = request.reach.timeout;
    options.silence = request.reach.silence;
    BanksRead read;
    for (const int bank : request.banks) {
        // The model is asked with the first bank only; its answer holds for the others.
        options.knownModel = read.unitModel;
        device::ReceiveSession session(transport, options, HooksOf(progress));
        device::t_receive_outcome received = session.ReceiveBank(bank);
        if (received.unitModel)
            read.unitModel = received.unitModel;
        if (received.kind != device::ReceiveResult::Received) {
            const Kind kind = KindOf(received.kind);
            //: %1 is a bank's letter, %2 why it did not come whole.
            read.failure =
                Outcome(kind, {},
                        WithPortAdvice(kind, QCoreApplication::translate(
                                                 "DeviceWorkflows",
                                                 "Bank %1 could not be read from the unit: %2")
                                                 .arg(DeviceFaultTexts::BankLetter(bank),
                                                      DeviceFaultTexts::ReceiveOutcome(received))));
            read.failure->presetsDone = static_cast<int>(received.presetsReceived);
            read.failure->presetTotal = sysex::kBankSlots;
            return read;
        }
        read.banks[bank] = std::move(received.bytes);
    }
    return read;
}

// A file of the XL sent to an XL+, or the other way: its messages joined again (a plan covers
// the whole file, preset after preset), rewritten for the unit's model and planned anew as the
// request plans it. The plan's spans point into bytes.
struct ConvertedFile {
    std::vector<uint8_t> bytes;
    device::t_send_plan plan;
    int messages = 0;
    bool done = false;
};

bool ConvertForUnit(const device::t_send_plan& plan, uint8_t unitModel, const SendRequest& request,
                    ConvertedFile& converted) {
    if (!request.convertModel || !sysex::AreConvertibleModels(plan.layout.model, unitModel))
        return false;
    for (const device::t_layout_preset& preset : plan.layout.presets)
        for (const std::span<const uint8_t> message : preset.messages)
            converted.bytes.insert(converted.bytes.end(), message.begin(), message.end());
    const sysex::t_model_conversion result = sysex::ConvertDumpModel(converted.bytes, unitModel);
    if (result.fault != sysex::t_model_conversion::Fault::None)
        return false;
    converted.plan = request.presetNumber
                         ? device::PlanSendTo(converted.bytes, *request.presetNumber)
                         : device::PlanSend(converted.bytes, request.bankIndex);
    converted.messages = static_cast<int>(result.messagesConverted);
    converted.done = !converted.plan.refusal;
    return converted.done;
}

// A send's outcome; for a unit of another model, whether a rewrite would make the file fit, or
// why none can when one was asked for.
DeviceOutcome OtherModelOutcome(const device::t_send_outcome& sent, const SendRequest& request,
                                const DeviceFaultTexts::FaceAdvice& advice) {
    DeviceOutcome outcome = SendOutcome(sent, request.file, advice);
    if (sent.stop != device::SendStop::OtherModel || !sent.unitModel)
        return outcome;
    const uint8_t unitModel = *sent.unitModel;
    if (sysex::AreConvertibleModels(sent.fileModel, unitModel))
        outcome.convertibleTo = unitModel;
    const bool markIIAgainstXl =
        sysex::IsHandledModel(sent.fileModel) && sysex::IsHandledModel(unitModel) &&
        (sent.fileModel == sysex::kModelAxeFx2) != (unitModel == sysex::kModelAxeFx2);
    if (request.convertModel && markIIAgainstXl)
        outcome.message +=
            u' ' + QCoreApplication::translate(
                       "DeviceWorkflows", "No conversion makes it fit: a preset of the Axe-Fx II "
                                          "holds 32 data blocks, one of the XL and the XL+ 64.");
    return outcome;
}

// What a converted send says first: from which model to which, and how many messages.
void TellConversion(DeviceOutcome& outcome, const ConvertedFile& converted, uint8_t fileModel,
                    uint8_t unitModel) {
    outcome.messagesConverted = converted.messages;
    //: %n counts messages; %1 is the file's model, %2 the unit's.
    outcome.message =
        QCoreApplication::translate(
            "DeviceWorkflows",
            "The file was made on the %1: %n of its messages were rewritten for "
            "the %2 (their model byte and check byte).",
            nullptr, converted.messages)
            .arg(DeviceFaultTexts::ModelName(fileModel), DeviceFaultTexts::ModelName(unitModel)) +
        u' ' + outcome.message;
}

// A send without reading back first: the unit's model comes with the refusal of another model,
// and a file the request lets be rewritten goes again, made for that model.
DeviceOutcome SendConverting(device::SendSession& session, const device::t_send_plan& plan,
                             const SendRequest& request,
                             const DeviceFaultTexts::FaceAdvice& advice) {
    const device::t_send_outcome sent = session.Send(plan);
    ConvertedFile converted;
    if (sent.stop != device::SendStop::OtherModel || !sent.unitModel ||
        !ConvertForUnit(plan, *sent.unitModel, request, converted)) {
        DeviceOutcome outcome = OtherModelOutcome(sent, request, advice);
        if (request.convertModel && sent.kind == device::SendResult::SentUnconfirmed &&
            !sent.unitModel)
            outcome.message +=
                u' ' + QCoreApplication::translate(
                           "DeviceWorkflows", "The unit did not tell its model, so the file went "
                                              "unconverted.");
        return outcome;
    }
    DeviceOutcome outcome = SendOutcome(session.Send(converted.plan), request.file, advice);
    TellConversion(outcome, converted, plan.layout.model, *sent.unitModel);
    return outcome;
}

} // namespace

QString WithPortAdvice(DeviceOutcome::Kind kind, QString message) {
    if (kind == DeviceOutcome::Kind::PortGone)
        message += u' ' + QCoreApplication::translate(
                              "DeviceWorkflows",
                              "Check that the unit is on and its USB cable plugged in.");
    return message;
}

DeviceWorkflows::DeviceWorkflows(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice)
    : m_progress(progress), m_advice(advice) {}

FileCheck DeviceWorkflows::CheckFileToSend(const SendRequest& request) {
    FileCheck check;
    const FileToSend content = ReadFileToSend(request.file);
    if (content.refusal) {
        check.refusal = content.refusal;
        return check;
    }
    const device::t_send_plan plan = request.presetNumber
                                         ? device::PlanSendTo(content.bytes, *request.presetNumber)
                                         : device::PlanSend(content.bytes, request.bankIndex);
    if (plan.refusal)
        check.refusal = RefusedSend(*plan.refusal, request.file);
    check.model = plan.layout.model;
    return check;
}

std::optional<DeviceOutcome> DeviceWorkflows::CheckSystemFileToSend(const QString& file) {
    const FileToSend content = ReadFileToSend(file);
    if (content.refusal)
        return content.refusal;
    const device::t_system_send_plan plan = device::PlanSystemSend(content.bytes);
    if (plan.refusal)
        return Outcome(Kind::NotADump, file, DeviceFaultTexts::SystemSendOutcome(*plan.refusal));
    return std::nullopt;
}

DeviceOutcome DeviceWorkflows::SendFile(const SendRequest& request) {
    const FileToSend content = FileOf(request);
    if (content.refusal)
        return *content.refusal;
    // Checked whole before the port is opened: nothing touches the unit for a file that
    // cannot be sent.
    const device::t_send_plan plan = request.presetNumber
                                         ? device::PlanSendTo(content.bytes, *request.presetNumber)
                                         : device::PlanSend(content.bytes, request.bankIndex);
    if (plan.refusal)
        return RefusedSend(*plan.refusal, request.file);
    const std::vector<int> banks = BanksWrittenBy(plan);
    const bool keep = request.keepOverwritten && !banks.empty();
    if (keep && request.paceMs)
        return Outcome(Kind::CannotKeep, request.file,
                       QCoreApplication::translate(
                           "DeviceWorkflows",
                           "A paced send cannot read back the presets it would overwrite, so "
                           "they could not be kept. Nothing was sent."));
    UnitPortOpened opened = OpenUnitPort(request.reach.port, request.file, m_advice);
    if (opened.failure)
        return *opened.failure;

    device::t_send_options options;
    options.timeout = request.reach.timeout;
    if (request.paceMs)
        options.pace = device::Milliseconds(*request.paceMs);
    options.targetBank = request.bankIndex;
    if (!keep) {
        device::SendSession session(*opened.transport, options, HooksOf(m_progress));
        return SendConverting(session, plan, request, m_advice);
    }
    return SendKeeping(*opened.transport, options, plan, banks, request);
}

DeviceOutcome DeviceWorkflows::SendKeeping(device::Transport& transport,
                                           device::t_send_options options,
                                           const device::t_send_plan& filePlan,
                                           const std::vector<int>& banks,
                                           const SendRequest& request) {
    ReadBanksRequest reading;
    reading.banks = banks;
    reading.reach = request.reach;
    const BanksRead read = ReadBanksOn(transport, reading, m_progress);
    // The model the unit answered first holds for the whole send: it is not asked again, so a
    // unit that answers otherwise the second time still gets nothing of another model's file.
    options.knownModel = read.unitModel;
    device::SendSession session(transport, options, HooksOf(m_progress));
    // Another model than the file's: the send's own check says so, and nothing goes; unless
    // the file may be rewritten for the unit, which is done before it is compared.
    ConvertedFile converted;
    if (read.unitModel && *read.unitModel != filePlan.layout.model &&
        !ConvertForUnit(filePlan, *read.unitModel, request, converted))
        return OtherModelOutcome(session.Send(filePlan), request, m_advice);
    const device::t_send_plan& plan = converted.done ? converted.plan : filePlan;
    if (read.failure) {
        DeviceOutcome failed = *read.failure;
        failed.path = request.file;
        failed.keepingFailed = failed.kind != Kind::Cancelled;
        failed.message +=
            u' ' + QCoreApplication::translate("DeviceWorkflows", "Nothing was sent.");
        return failed;
    }

    HeldPresets held;
    for (const auto& [bank, bytes] : read.banks)
        AddHeldPresets(device::LayOutPresets(bytes), held);
    std::vector<size_t> changed;
    for (const SlotComparison& row : CompareSlots(plan, held))
        if (request.sendAll || !row.same)
            changed.push_back(row.presetIndex);
    const int alreadyThere = static_cast<int>(plan.numbers.size() - changed.size());
    if (changed.empty()) {
        DeviceOutcome outcome = Outcome(Kind::Done, request.file, {});
        outcome.presetTotal = static_cast<int>(plan.numbers.size());
        outcome.presetsAlreadyThere = alreadyThere;
        //: %n counts the file's presets.
        outcome.message = QCoreApplication::translate(
            "DeviceWorkflows",
            "The unit holds every preset of the file already (%n presets); nothing was sent.",
            nullptr, alreadyThere);
        return outcome;
    }

    // A new folder is made here and now, by this send alone: one another run took meanwhile, or a
    // link standing at its name, is never written into.
    QString folder = request.keepFolder;
    std::optional<QString> problem;
    if (folder.isEmpty()) {
        const backupfolders::MadeBackupFolder made =
            backupfolders::MakeNewBackupFolder(QDateTime::currentDateTime());
        folder = made.folder;
        problem = made.problem;
    }
    if (!problem) {
        problem = backupfolders::KeepBanks(folder, read.banks);
        if (problem && request.keepFolder.isEmpty())
            RemoveEmptyFolderAt(folder);
    }
    if (problem) {
        DeviceOutcome failed =
            Outcome(Kind::CouldNotWrite, request.file,
                    //: %1 is why the banks could not be kept.
                    QCoreApplication::translate(
                        "DeviceWorkflows", "What the send would overwrite could not be kept: %1. "
                                           "Nothing was sent.")
                        .arg(*problem));
        failed.keepingFailed = true;
        return failed;
    }

    DeviceOutcome outcome =
        SendOutcome(session.Send(OnlyPresets(plan, changed)), request.file, m_advice);
    outcome.keptIn = folder;
    outcome.presetsAlreadyThere = alreadyThere;
    if (alreadyThere > 0)
        //: %n counts the presets not sent.
        outcome.message +=
            u' ' + QCoreApplication::translate(
                       "DeviceWorkflows",
                       "The other %n presets of the file were on the unit already and were not "
                       "sent again.",
                       nullptr, alreadyThere);
    //: %1 is a folder.
    outcome.message += u' ' + QCoreApplication::translate(
                                  "DeviceWorkflows", "What the unit held before is kept in %1.")
                                  .arg(folder);
    if (converted.done)
        TellConversion(outcome, converted, filePlan.layout.model, *read.unitModel);
    return outcome;
}

namespace {

// Why a receive's file could never be written, asked before the unit is; none when it can.
std::optional<DeviceOutcome> ReceiveTargetFault(const ReceiveRequest& request) {
    const QString& path = request.target;
    const PathEntry before = PathEntry::At(path);
    if (before.folder)
        return Outcome(
            Kind::CouldNotWrite, path,
            QCoreApplication::translate("DeviceWorkflows",
                                        "Could not write %1: it is a folder. Nothing was received.")
                .arg(path));
    if (before.present && !request.replaceExisting)
        return Outcome(Kind::TargetExists, path,
                       QCoreApplication::translate(
                           "DeviceWorkflows", "%1 already exists; nothing was received or written.")
                           .arg(path));
    const SaveTarget target = SaveTarget::LookAt(path, request.replaceExisting);
    if (const std::optional<QString> problem = FolderProblem(target))
        //: %1 is the file, %2 why it cannot be written.
        return Outcome(Kind::CouldNotWrite, path,
                       QCoreApplication::translate("DeviceWorkflows",
                                                   "Could not write %1: %2. Nothing was received.")
                           .arg(path, *problem));
    return std::nullopt;
}

// The bank or system data received on an opened port and written whole; `model` is the unit's
// as already answered on the port (not asked again), or set from the answer it gives now.
DeviceOutcome ReceiveOn(device::Transport& transport, const ReceiveRequest& request,
                        std::optional<uint8_t>& model, WorkProgress& progress) {
    const QString& path = request.target;
    const SaveTarget target = SaveTarget::LookAt(path, request.replaceExisting);
    device::t_receive_options options;
    options.timeout = request.reach.timeout;
    options.silence = request.reach.silence;
    options.knownModel = model;
    // The system data's slots are no presets of a bank: its progress is told as the system data.
    device::ReceiveSession session(
        transport, options,
        HooksOf(progress, request.bankIndex
                              ? QString()
                              : QCoreApplication::translate("DeviceWorkflows", "system data")));
    const device::t_receive_outcome received =
        request.bankIndex ? session.ReceiveBank(*request.bankIndex) : session.ReceiveSystemData();
    if (received.unitModel)
        model = received.unitModel;
    DeviceOutcome outcome = Outcome(KindOf(received.kind), path, {});
    outcome.presetsDone = static_cast<int>(received.presetsReceived);
    outcome.presetTotal = request.bankIndex ? sysex::kBankSlots : 0;
    if (received.kind != device::ReceiveResult::Received) {
        outcome.message = WithPortAdvice(outcome.kind, DeviceFaultTexts::ReceiveOutcome(received));
        return outcome;
    }

    if (target.Taken() && !target.StandsAsBefore()) {
        outcome.kind = Kind::TargetExists;
        outcome.message = AlreadyExists(path);
        return outcome;
    }
    FileContentIo io;
    const FileWriteResult written = SaveWhole(target, received.bytes, io);
    if (written.IsWritten()) {
        outcome.message =
            request.bankIndex
                //: %1 is the bank's letter, %2 how many presets, %3 the file's path.
                ? QCoreApplication::translate("DeviceWorkflows",
                                              "Bank %1 received: %2 presets written to %3.")
                      .arg(DeviceFaultTexts::BankLetter(*request.bankIndex),
                           QString::number(received.presetsReceived), path)
                : QCoreApplication::translate("DeviceWorkflows",
                                              "The system data was received and written to %1.")
                      .arg(path);
        return outcome;
    }
    if (!target.Taken() && PathEntry::At(path).present) {
        outcome.kind = Kind::TargetExists;
        outcome.message = AlreadyExists(path);
        return outcome;
    }
    outcome.kind = Kind::CouldNotWrite;
    outcome.message =
        QCoreApplication::translate("DeviceWorkflows",
                                    "Could not write %1: %2. Nothing was kept of the dump.")
            .arg(path, written.reason);
    return outcome;
}

} // namespace

DeviceOutcome DeviceWorkflows::ReceiveBank(const ReceiveRequest& request) {
    // Asked before the unit is, so that a backup that could never be kept does not wait for one.
    if (std::optional<DeviceOutcome> fault = ReceiveTargetFault(request))
        return *fault;
    UnitPortOpened opened = OpenUnitPort(request.reach.port, request.target, m_advice);
    if (opened.failure)
        return *opened.failure;
    std::optional<uint8_t> model;
    return ReceiveOn(*opened.transport, request, model, m_progress);
}

UnitPortSession::UnitPortSession(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice)
    : m_progress(progress), m_advice(advice) {}

UnitPortSession::~UnitPortSession() = default;

std::optional<DeviceOutcome> UnitPortSession::Open(const QString& port) {
    UnitPortOpened opened = OpenUnitPort(port, {}, m_advice);
    if (opened.failure)
        return opened.failure;
    m_transport = std::move(opened.transport);
    return std::nullopt;
}

device::t_firmware_answer UnitPortSession::AskFirmware(std::chrono::milliseconds timeout) {
    device::t_session_hooks hooks;
    hooks.cancelRequested = [this] { return m_progress.CancelRequested(); };
    device::t_firmware_answer answer = device::AskFirmwareVersion(*m_transport, timeout, hooks);
    if (answer.model)
        m_model = answer.model;
    return answer;
}

DeviceOutcome UnitPortSession::ReceiveBank(const ReceiveRequest& request) {
    if (std::optional<DeviceOutcome> fault = ReceiveTargetFault(request))
        return *fault;
    return ReceiveOn(*m_transport, request, m_model, m_progress);
}

BanksRead DeviceWorkflows::ReadBanks(const ReadBanksRequest& request) {
    UnitPortOpened opened = OpenUnitPort(request.reach.port, {}, m_advice);
    if (opened.failure) {
        BanksRead read;
        read.failure = opened.failure;
        return read;
    }
    return ReadBanksOn(*opened.transport, request, m_progress);
}

ProbeOutcome DeviceWorkflows::Probe(const ProbeRequest& request) {
    ProbeOutcome outcome;
    UnitPortOpened opened = OpenUnitPort(request.reach.port, {}, m_advice);
    if (opened.failure) {
        outcome.failure = opened.failure;
        return outcome;
    }
    outcome.sequencerRoad = opened.sequencerRoad;
    outcome.port = FromStd(opened.port);
    device::t_probe_options options;
    options.timeout = request.reach.timeout;
    options.silence = request.reach.silence;
    device::t_session_hooks hooks;
    hooks.cancelRequested = [this] { return m_progress.CancelRequested(); };
    device::ProbeSession session(*opened.transport, options, hooks);
    outcome.facts = session.Run();
    return outcome;
}

// The firmware version and the system data: the port opened as for a send.
namespace {

Kind KindOf(device::SystemSendResult result) {
    using R = device::SystemSendResult;
    switch (result) {
    case R::Sent:
        return Kind::Done;
    case R::SentUnconfirmed:
        return Kind::DoneUnconfirmed;
    case R::NotSystemData:
        return Kind::NotADump;
    case R::NoAnswer:
        return Kind::NoAnswer;
    case R::ModelMismatch:
        return Kind::ModelMismatch;
    case R::UnitError:
        return Kind::UnitError;
    case R::Timeout:
    case R::InputLost: // a reply may have been lost; to the caller, no reply
        return Kind::Timeout;
    case R::PortGone:
        return Kind::PortGone;
    case R::Cancelled:
        return Kind::Cancelled;
    }
    return Kind::PortGone;
}

} // namespace

FirmwareOutcome DeviceWorkflows::AskFirmware(const UnitReach& reach) {
    FirmwareOutcome outcome;
    UnitPortOpened opened = OpenUnitPort(reach.port, {}, m_advice);
    if (opened.failure) {
        outcome.failure = opened.failure;
        return outcome;
    }
    device::t_session_hooks hooks;
    hooks.cancelRequested = [this] { return m_progress.CancelRequested(); };
    outcome.answer = device::AskFirmwareVersion(*opened.transport, reach.timeout, hooks);
    return outcome;
}

DeviceOutcome DeviceWorkflows::SendSystemData(const SendRequest& request) {
    const FileToSend content = ReadFileToSend(request.file);
    if (content.refusal)
        return *content.refusal;
    const device::t_system_send_plan plan = device::PlanSystemSend(content.bytes);
    if (plan.refusal)
        return Outcome(Kind::NotADump, request.file,
                       DeviceFaultTexts::SystemSendOutcome(*plan.refusal));
    UnitPortOpened opened = OpenUnitPort(request.reach.port, request.file, m_advice);
    if (opened.failure)
        return *opened.failure;

    device::t_system_send_options options;
    options.timeout = request.reach.timeout;
    if (request.paceMs)
        options.pace = device::Milliseconds(*request.paceMs);
    device::SystemDataSession session(
        *opened.transport, options,
        HooksOf(m_progress, QCoreApplication::translate("DeviceWorkflows", "system data")));
    const device::t_system_send_outcome sent = session.Send(plan);
    const Kind kind = KindOf(sent.kind);
    return Outcome(kind, request.file,
                   WithPortAdvice(kind, DeviceFaultTexts::SystemSendOutcome(sent, m_advice)));
}
