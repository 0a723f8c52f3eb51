/*
 * Moves user cabs between files and the unit over one port per call: a single cab sent to a slot,
 * one slot received into a file, every slot backed up into a folder, and a backup folder's cabs
 * put back. Each public method checks what it can on disk first, then opens the port with
 * OpenUnitPort and runs a device::CabSession built from OptionsOf and CancelOf. The session's stop
 * reasons go through the KindOf overloads into a DeviceOutcome kind and a sentence, via
 * ReceiveFailure or SendFailure. CabSend carries one send: it asks the model, refuses cabs that do
 * not fit, and reads back and keeps the stored cab it would overwrite before sending.
 */
#include "UnitCabs.h"

#include "BackupFolders.h"
#include "CabFaultTexts.h"
#include "DeviceFaultTexts.h"
#include "UnitPort.h"
#include "device/CabSession.h"
#include "device/DeviceMessages.h"
#include "files/DumpFile.h"
#include "files/FileContentIo.h"
#include "files/FileSystemPath.h"
#include "files/PathEntry.h"
#include "files/RegularFileReader.h"
#include "files/SaveTarget.h"
#include "sysex/OtherDumps.h"
#include "sysex/SysexMessages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <future>

namespace {

using Kind = DeviceOutcome::Kind;
using PlaceKind = sysex::t_cab_place::Kind;

// untranslated: the folder a backup keeps its cabs in, the same in every language
const QString kCabsFolder = QStringLiteral("cabs");

// The backup's progress is reported in these many steps whatever the model's cab count, so it
// moves as a bank's does.
constexpr qint64 kProgressSteps = sysex::kBankSlots;

// Only the timeout and the silence come from the reach; every other session option keeps its
// default.
device::t_cab_options OptionsOf(const UnitReach& reach) {
    device::t_cab_options options;
    options.timeout = reach.timeout;
    options.silence = reach.silence;
    return options;
}

// The hook captures `progress` by reference, so the WorkProgress must outlive the session; each
// session here lives inside one call on m_progress.
device::t_session_hooks CancelOf(WorkProgress& progress) {
    device::t_session_hooks hooks;
    hooks.cancelRequested = [&progress] { return progress.CancelRequested(); };
    return hooks;
}

// A question or a message that ended without its answer, as the cab workflows report it.
Kind KindOf(device::AskEnd end) {
    using device::AskEnd;
    // NotTaken, Flooded and InputLost, like any value not listed, fall through to Timeout.
    switch (end) {
    case AskEnd::Answered:
        return Kind::Done;
    case AskEnd::PortGone:
        return Kind::PortGone;
    case AskEnd::Unanswered:
        return Kind::NoAnswer;
    case AskEnd::Cancelled:
        return Kind::Cancelled;
    case AskEnd::NotTaken:
    case AskEnd::Flooded:
    case AskEnd::InputLost:
        break;
    }
    return Kind::Timeout;
}

// The three Gone cases, like any value not listed, fall through to PortGone.
Kind KindOf(device::MessageEnd end) {
    using device::MessageEnd;
    switch (end) {
    case MessageEnd::Confirmed:
        return Kind::Done;
    case MessageEnd::CancelledWriting:
    case MessageEnd::CancelledAwaiting:
    case MessageEnd::CancelledPacing:
        return Kind::Cancelled;
    case MessageEnd::UnitError:
        return Kind::UnitError;
    case MessageEnd::InputLost: // a reply lost: what the unit took of the cab is not known
        return Kind::BrokenDump;
    case MessageEnd::NotTaken:
    case MessageEnd::Unreplied:
    case MessageEnd::Flooded:
        return Kind::Timeout;
    case MessageEnd::GoneWhileSending:
    case MessageEnd::GoneWhileAwaiting:
    case MessageEnd::GoneAfter:
        break;
    }
    return Kind::PortGone;
}

// A stop on a message takes its kind from how that message ended; the other stops map straight to
// a kind, and an unlisted one counts as PortGone.
Kind KindOf(const device::t_cab_outcome& outcome) {
    using device::CabStop;
    switch (outcome.stop) {
    case CabStop::None:
        return Kind::Done;
    case CabStop::ModelQuery:
        // A model query stop with no recorded end is taken as unanswered, so it reads as NoAnswer.
        return KindOf(outcome.modelQuery.value_or(device::AskEnd::Unanswered));
    case CabStop::Message:
        return KindOf(outcome.lastMessage.end);
    case CabStop::GoneWhileRequesting:
        return Kind::PortGone;
    case CabStop::NothingCame:
        return Kind::NoAnswer;
    case CabStop::UnknownModel:
        return Kind::UnknownModel;
    case CabStop::OtherFamily:
    case CabStop::OtherModel:
    case CabStop::OtherModelCame:
        return Kind::ModelMismatch;
    case CabStop::NoSuchCab:
        return Kind::BankNotOfModel;
    case CabStop::Cancelled:
        return Kind::Cancelled;
    case CabStop::RequestRefused:
        return Kind::UnitError;
    case CabStop::NotWhole:
    case CabStop::CutOff:
    case CabStop::WrongPlace:
    case CabStop::InputLost:
        return Kind::BrokenDump;
    case CabStop::RequestNotTaken:
        return Kind::Timeout;
    }
    return Kind::PortGone;
}

// The kind chooses the port advice appended to the receive text, so the same stop always yields
// the same kind and sentence.
DeviceOutcome ReceiveFailure(const device::t_cab_outcome& outcome, const QString& path) {
    const Kind kind = KindOf(outcome);
    return DeviceOutcome::Of(kind, path, WithPortAdvice(kind, CabFaultTexts::ReceiveStop(outcome)));
}

// A cab's send that stopped; a model query the unit did not answer followed by the face's
// advice, as a preset's send is.
DeviceOutcome SendFailure(const device::t_cab_outcome& outcome, const QString& path,
                          const DeviceFaultTexts::FaceAdvice& advice) {
    const Kind kind = KindOf(outcome);
    QString sentence = CabFaultTexts::SendStop(outcome);
    // Only an unanswered model query gains the face's no-reply advice; every other stop gets just
    // the port advice for its kind.
    if (outcome.stop == device::CabStop::ModelQuery &&
        outcome.modelQuery == device::AskEnd::Unanswered)
        sentence = DeviceFaultTexts::WithNoReplyAdvice(sentence, advice);
    return DeviceOutcome::Of(kind, path, WithPortAdvice(kind, sentence));
}

// A cab is a run of SysEx messages: the first is the header and the name is read from the one
// after it. An empty cab, a malformed header or a header with nothing after it gives an empty
// name.
QString NameOf(std::span<const uint8_t> cab) {
    if (cab.empty())
        return {};
    const sysex::t_next_message header = sysex::NextMessage(cab, 0);
    if (header.error != sysex::MessageSplitError::None || header.end >= cab.size())
        return {};
    const sysex::t_next_message data = sysex::NextMessage(cab, header.end);
    return QString::fromStdString(sysex::CabNameOf(data.message));
}

// The place comes from the header message alone; an empty cab gives a default-constructed place.
sysex::t_cab_place PlaceOf(std::span<const uint8_t> cab) {
    if (cab.empty())
        return {};
    return sysex::CabPlaceOf(sysex::NextMessage(cab, 0).message);
}

// A cab file read and checked whole, or why it cannot go.
struct CabFile {
    // Filled only when `refusal` is empty.
    std::vector<uint8_t> bytes;
    // Set when the file could not be read or failed the cab check; the outcome then carries the
    // file's path.
    std::optional<DeviceOutcome> refusal;
};

// Two stages in order: a read error gives CouldNotRead with the reader's reason, a failed
// sysex::CheckCab gives NotADump with the fault text. The bytes are moved in only when both pass.
CabFile ReadCabFile(const QString& path) {
    CabFile file;
    dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(FileSystemPath(path));
    if (content.error != dumpfile::DumpFileError::None) {
        file.refusal = DeviceOutcome::Of(
            Kind::CouldNotRead, path,
            //: %1 is a file, %2 why it cannot be read.
            QCoreApplication::translate("UnitCabs", "Could not read %1: %2. Nothing was sent.")
                .arg(path, content.Reason()));
        return file;
    }
    const sysex::t_cab_check check = sysex::CheckCab(content.bytes);
    if (check.fault != sysex::CabFault::None) {
        file.refusal = DeviceOutcome::Of(
            Kind::NotADump, path,
            //: %1 is a file, %2 what is wrong with it.
            QCoreApplication::translate("UnitCabs", "Could not send %1: %2 Nothing was sent.")
                .arg(path, CabFaultTexts::CheckFault(check)));
        return file;
    }
    file.bytes = std::move(content.bytes);
    return file;
}

// Writes a cab whole, never over a file that stands there unless `replace`; why not, otherwise.
std::optional<QString> WriteCab(const QString& path, std::span<const uint8_t> cab, bool replace) {
    // SaveWhole writes through a SaveTarget that refuses an existing file unless `replace` is set.
    FileContentIo io;
    const FileWriteResult written = SaveWhole(SaveTarget::LookAt(path, replace), cab, io);
    if (written.IsWritten())
        return std::nullopt;
    // A failure with no reason of its own still gets a sentence, so callers can always put one in
    // their message.
    return written.reason.isEmpty()
               ? QCoreApplication::translate("UnitCabs", "it could not be written")
               : written.reason;
}

// One cab to one place on a session whose unit answered the model query: the stored cab it
// overwrites read back and kept first.
class CabSend {
public:
    // Holds references only: the session, progress and advice must outlive the CabSend.
    CabSend(device::CabSession& session, WorkProgress& progress,
            const DeviceFaultTexts::FaceAdvice& advice, const QString& path)
        : m_session(session), m_progress(progress), m_advice(advice), m_path(path) {}

    // `cab` is whole and placed already; `keepFolder` "" keeps nothing.
    DeviceOutcome Run(std::span<const uint8_t> cab, const QString& keepFolder, bool sendAll,
                      bool convert);
    // True only when Keep found the very same cab in the slot and sendAll was off; nothing was
    // sent then.
    bool AlreadyThere() const { return m_alreadyThere; }
    // Empty until Keep has written the overwritten cab; it stays set even when the send that
    // follows fails.
    const QString& KeptIn() const { return m_keptIn; }

private:
    std::optional<DeviceOutcome> Keep(int number, std::span<const uint8_t> cab,
                                      const QString& keepFolder, bool sendAll);

    device::CabSession& m_session;
    WorkProgress& m_progress;
    const DeviceFaultTexts::FaceAdvice& m_advice;
    QString m_path;
    bool m_alreadyThere = false;
    QString m_keptIn;
};

// Steps run in this order: model query, family check, model conversion check, slot count, keeping
// the overwritten cab, send. Each refusal copies the model answer, so its text can name the unit's
// model.
DeviceOutcome CabSend::Run(std::span<const uint8_t> cab, const QString& keepFolder, bool sendAll,
                           bool convert) {
    const device::t_cab_outcome model = m_session.AskModel();
    if (!model.Done())
        return SendFailure(model, m_path, m_advice);
    // `cab` has passed CheckCab and PlaceCab, so the model byte offset lies inside it.
    const uint8_t cabModel = cab[sysex::kModelByteOffset];
    // Done() on the model query is what makes dereferencing unitModel here sound.
    if (!device::SameCabFamily(cabModel, *model.unitModel)) {
        device::t_cab_outcome refused = model;
        refused.stop = device::CabStop::OtherFamily;
        refused.cabModel = cabModel;
        return SendFailure(refused, m_path, m_advice);
    }
    // The session rewrites an XL cab for an XL+ (or back) as it sends; only when asked to.
    const bool converting = cabModel != *model.unitModel;
    // The refusal carries convertibleTo, the unit's model, so the caller can offer to send again
    // with conversion on.
    if (converting && !convert) {
        device::t_cab_outcome refused = model;
        refused.stop = device::CabStop::OtherModel;
        refused.cabModel = cabModel;
        DeviceOutcome outcome = SendFailure(refused, m_path, m_advice);
        outcome.convertibleTo = *model.unitModel;
        return outcome;
    }
    const sysex::t_cab_place place = PlaceOf(cab);
    // A slot number past the unit's own count goes out as NoSuchCab through ReceiveFailure, which
    // maps it to BankNotOfModel without the no-reply advice.
    if (place.kind == PlaceKind::UserCab && place.number > sysex::UserCabCount(*model.unitModel)) {
        device::t_cab_outcome refused = model;
        refused.stop = device::CabStop::NoSuchCab;
        refused.cab = place.number;
        return ReceiveFailure(refused, m_path);
    }
    // Only a stored user cab is read back; a scratchpad or the current cab slot has nothing to
    // keep.
    if (place.kind == PlaceKind::UserCab && !keepFolder.isEmpty()) {
        // Keep returns an outcome to stop: either a failure or a Done that says the cab is there
        // already. In both cases nothing is sent.
        if (std::optional<DeviceOutcome> stopped = Keep(place.number, cab, keepFolder, sendAll))
            return *stopped;
    }
    const QString name = NameOf(cab);
    const QString line = CabFaultTexts::PlaceName(place) + u' ' + name;
    // The lambda captures the WorkProgress by reference and the line by value; it is cleared right
    // after Send, so the session never keeps it past this call.
    WorkProgress& progress = m_progress;
    m_session.SetProgress([&progress, line](const device::t_session_progress& step) {
        progress.ReportProgress(
            {static_cast<qint64>(step.presetsDone), static_cast<qint64>(step.presetTotal), line});
    });
    const device::t_cab_outcome sent = m_session.Send(cab);
    m_session.SetProgress({});
    if (!sent.Done())
        return SendFailure(sent, m_path, m_advice);
    DeviceOutcome done =
        DeviceOutcome::Of(Kind::Done, m_path,
                          //: %1 is the cab's name, %2 where it went ("user cab 6").
                          QCoreApplication::translate("UnitCabs", "The cab \"%1\" was sent to %2.")
                              .arg(name, CabFaultTexts::PlaceName(place)));
    // One cab counts as one done out of one, in the counters used for presets.
    done.presetsDone = 1;
    done.presetTotal = 1;
    if (converting) {
        // A converted send counts every message of the cab as rewritten.
        done.messagesConverted = static_cast<int>(sysex::kCabMessages);
        //: %1 is the model the cab was made on, %2 the unit's.
        done.message +=
            u' ' + QCoreApplication::translate("UnitCabs", "It was made on the %1: its messages "
                                                           "were rewritten for the %2 (their "
                                                           "model byte and check byte).")
                       .arg(DeviceFaultTexts::ModelName(cabModel),
                            DeviceFaultTexts::ModelName(*model.unitModel));
    }
    return done;
}

// Reads the slot's present cab from the unit. It returns nullopt when the send should go on, and
// an outcome when it should stop.
std::optional<DeviceOutcome> CabSend::Keep(int number, std::span<const uint8_t> cab,
                                           const QString& keepFolder, bool sendAll) {
    const device::t_cab_outcome held = m_session.Receive(number);
    if (!held.Done()) {
        DeviceOutcome failed = ReceiveFailure(held, m_path);
        // A cancel is the user's choice, not a keeping fault, so keepingFailed stays false for it.
        failed.keepingFailed = failed.kind != Kind::Cancelled;
        //: %1 is "user cab 6", %2 why it could not be read.
        failed.message =
            QCoreApplication::translate("UnitCabs",
                                        "The cab the send would overwrite (%1) could not be "
                                        "read from the unit: %2 Nothing was sent.")
                .arg(CabFaultTexts::PlaceName({PlaceKind::UserCab, number}), failed.message);
        return failed;
    }
    // With sendAll the comparison is skipped: the held cab is kept and the new one sent even when
    // they match apart from the place.
    if (!sendAll && sysex::SameCabApartFromPlace(held.bytes, cab)) {
        m_alreadyThere = true;
        DeviceOutcome same = DeviceOutcome::Of(
            Kind::Done, m_path,
            //: %1 is "user cab 6".
            QCoreApplication::translate("UnitCabs",
                                        "The unit holds this cab in %1 already; nothing was sent.")
                .arg(CabFaultTexts::PlaceName({PlaceKind::UserCab, number})));
        // Counted as one of one and already there, so a caller can tell it from a sent cab.
        same.presetTotal = 1;
        same.presetsAlreadyThere = 1;
        return same;
    }
    // Made and written by the folder's own bytes: a data home whose name is no UTF-8 text too.
    if (const std::optional<QString> problem =
            backupfolders::KeepFile(keepFolder, UnitCabs::CabFileName(number), held.bytes)) {
        DeviceOutcome failed =
            DeviceOutcome::Of(Kind::CouldNotWrite, m_path,
                              //: %1 is why the cab could not be kept.
                              QCoreApplication::translate(
                                  "DeviceWorkflows", "What the send would overwrite could not be "
                                                     "kept: %1. Nothing was sent.")
                                  .arg(*problem));
        failed.keepingFailed = true;
        return failed;
    }
    // Set only after the kept file was written, so KeptIn never names a folder that holds nothing
    // of this send.
    m_keptIn = keepFolder;
    return std::nullopt;
}

// Appended to a send's message whenever anything was kept, whether the send then succeeded or not.
QString KeptSentence(const QString& folder) {
    //: %1 is a folder.
    return QCoreApplication::translate("DeviceWorkflows",
                                       "What the unit held before is kept in %1.")
        .arg(folder);
}

} // namespace

// Reads only the first min(file size, lead size) bytes, so a short file is read whole. A file that
// cannot be opened or read counts as no cab.
bool UnitCabs::IsCabFile(const QString& path) {
    RegularFileReader file(path);
    if (!file.IsOpen())
        return false;
    std::vector<uint8_t> lead(
        static_cast<size_t>(std::min<qint64>(file.Size(), sysex::kOtherDumpLeadSize)));
    QString reason;
    FileContentIo io;
    if (!io.ReadAll(file.File(), lead, reason))
        return false;
    return sysex::RecogniseOtherDump(lead).kind == sysex::t_other_dump::Kind::Cab;
}

// Cab 6 gives "cabs/cab-006.syx"; the width is a minimum, so cab 1234 gives "cabs/cab-1234.syx".
QString UnitCabs::CabFileName(int cab) {
    // untranslated: the same in every language, for restore to find
    return QStringLiteral("cabs/cab-%1.syx").arg(cab, 3, 10, QChar(u'0'));
}

// Sub-folders are skipped and only names of the form cab-NNN.syx or cab-NNNN.syx count. Numbers
// are sorted and duplicates dropped, so "cab-006.syx" and "cab-0006.syx" both give 6 once.
std::vector<int> UnitCabs::CabsIn(const QString& folder) {
    std::vector<int> cabs;
    // untranslated: the names backup gives
    static const QRegularExpression name(QStringLiteral("^cab-(\\d{3,4})\\.syx$"));
    const QString cabsFolder = QDir(folder).filePath(kCabsFolder);
    for (const QString& entry : NamesInFolder(cabsFolder)) {
        if (PathEntry::At(QDir(cabsFolder).filePath(entry)).folder)
            continue;
        const QRegularExpressionMatch match = name.match(entry);
        // The capture is all digits, so toInt cannot fail; ">= 1" drops "cab-000.syx".
        if (match.hasMatch() && match.captured(1).toInt() >= 1)
            cabs.push_back(match.captured(1).toInt());
    }
    std::sort(cabs.begin(), cabs.end());
    cabs.erase(std::unique(cabs.begin(), cabs.end()), cabs.end());
    return cabs;
}

// Checks the files in number order and returns the first refusal, without reading the rest.
std::optional<DeviceOutcome> UnitCabs::CabFilesFault(const QString& folder) {
    for (const int cab : CabsIn(folder)) {
        const CabFile file = ReadCabFile(QDir(folder).filePath(CabFileName(cab)));
        if (file.refusal)
            return file.refusal;
    }
    return std::nullopt;
}

// The file is read and checked and its place settled before the port opens, so a bad file or a
// header with an Unknown place is refused with the unit untouched.
DeviceOutcome UnitCabs::SendCab(const CabSendRequest& request) {
    CabFile file = ReadCabFile(request.file);
    if (file.refusal)
        return *file.refusal;
    sysex::t_cab_place place = request.place.value_or(PlaceOf(file.bytes));
    if (place.kind == PlaceKind::Unknown)
        return DeviceOutcome::Of(
            Kind::NotADump, request.file,
            QCoreApplication::translate("UnitCabs",
                                        "The cab's header sends it to no slot the unit has; "
                                        "choose one with --cab or --scratchpad. Nothing was "
                                        "sent."));
    // PlaceCab gives nothing when the slot lies past the count for the file's model; the port is
    // still opened because the unit's answer decides which refusal it is.
    const std::optional<std::vector<uint8_t>> placed = sysex::PlaceCab(file.bytes, place);
    UnitPortOpened opened = OpenUnitPort(request.reach.port, request.file, m_advice);
    if (opened.failure)
        return *opened.failure;
    device::CabSession session(*opened.transport, OptionsOf(request.reach), CancelOf(m_progress));
    if (!placed) {
        // A user cab past the file's model's count: a unit of another family may count more,
        // its answer says which.
        const device::t_cab_outcome model = session.AskModel();
        if (!model.Done())
            return SendFailure(model, request.file, m_advice);
        device::t_cab_outcome refused = model;
        // The same family means the unit lacks that slot (NoSuchCab, BankNotOfModel); a different
        // family is OtherFamily, reported as a send failure with the face's advice.
        refused.stop = device::SameCabFamily(file.bytes[sysex::kModelByteOffset], *model.unitModel)
                           ? device::CabStop::NoSuchCab
                           : device::CabStop::OtherFamily;
        refused.cab = place.number;
        refused.cabModel = file.bytes[sysex::kModelByteOffset];
        return refused.stop == device::CabStop::NoSuchCab
                   ? ReceiveFailure(refused, request.file)
                   : SendFailure(refused, request.file, m_advice);
    }
    const bool stored = place.kind == PlaceKind::UserCab;
    // Empty, so nothing is kept, for a place other than a user cab or when keeping is off.
    // Otherwise it is the request's folder, or a new backup folder named from the current time.
    const QString keepFolder = !stored || !request.keepOverwritten ? QString()
                               : request.keepFolder.isEmpty()
                                   ? backupfolders::NewBackupFolder(QDateTime::currentDateTime())
                                   : request.keepFolder;
    CabSend send(session, m_progress, m_advice, request.file);
    DeviceOutcome outcome = send.Run(*placed, keepFolder, request.sendAll, request.convertModel);
    // The kept folder is reported even when the send itself failed afterwards, so the user learns
    // where the old cab went.
    if (!send.KeptIn().isEmpty()) {
        outcome.keptIn = send.KeptIn();
        outcome.message += u' ' + KeptSentence(send.KeptIn());
    }
    return outcome;
}

// Every check that needs no unit comes first, in this order: target not a folder, target absent
// unless replaceExisting, parent folder present. Only then is the port opened.
DeviceOutcome UnitCabs::ReceiveCab(const CabReceiveRequest& request) {
    const QString& path = request.target;
    const PathEntry before = PathEntry::At(path);
    if (before.folder)
        return DeviceOutcome::Of(
            Kind::CouldNotWrite, path,
            QCoreApplication::translate("DeviceWorkflows",
                                        "Could not write %1: it is a folder. Nothing was received.")
                .arg(path));
    if (before.present && !request.replaceExisting)
        return DeviceOutcome::Of(
            Kind::TargetExists, path,
            QCoreApplication::translate("DeviceWorkflows",
                                        "%1 already exists; nothing was received or written.")
                .arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!PathEntry::At(folder).folder)
        //: %1 is the file, %2 why it cannot be written.
        return DeviceOutcome::Of(
            Kind::CouldNotWrite, path,
            QCoreApplication::translate("DeviceWorkflows",
                                        "Could not write %1: %2. Nothing was received.")
                .arg(path, QCoreApplication::translate("DeviceWorkflows", "there is no folder %1")
                               .arg(folder)));
    UnitPortOpened opened = OpenUnitPort(request.reach.port, path, m_advice);
    if (opened.failure)
        return *opened.failure;
    device::CabSession session(*opened.transport, OptionsOf(request.reach), CancelOf(m_progress));
    // No separate model query here; the session's Receive reports its own stops.
    const device::t_cab_outcome received = session.Receive(request.cab);
    if (!received.Done())
        return ReceiveFailure(received, path);
    // The replace flag goes to the write as well, so a file that appeared after the check is not
    // overwritten without leave.
    if (std::optional<QString> problem = WriteCab(path, received.bytes, request.replaceExisting))
        return DeviceOutcome::Of(
            Kind::CouldNotWrite, path,
            QCoreApplication::translate("DeviceWorkflows",
                                        "Could not write %1: %2. Nothing was kept of the dump.")
                .arg(path, *problem));
    DeviceOutcome done = DeviceOutcome::Of(
        Kind::Done, path,
        //: %1 is the number of a user cab, %2 the cab's name, %3 the file.
        QCoreApplication::translate("UnitCabs", "User cab %1 (\"%2\") received and written to %3.")
            .arg(QString::number(request.cab), NameOf(received.bytes), path));
    // One cab counts as one done out of one.
    done.presetsDone = 1;
    done.presetTotal = 1;
    return done;
}

// Failures are named by the slot's place text, since there is no file. unitAnswered is set only
// after the model query succeeds, so a caller can tell a missing unit from a slot that did not
// come.
HeldCab UnitCabs::ReadHeldCab(int cab, const UnitReach& reach) {
    HeldCab held;
    const QString place = CabFaultTexts::PlaceName({PlaceKind::UserCab, cab});
    UnitPortOpened opened = OpenUnitPort(reach.port, place, m_advice);
    if (opened.failure) {
        held.failure = std::move(opened.failure);
        return held;
    }
    device::CabSession session(*opened.transport, OptionsOf(reach), CancelOf(m_progress));
    const device::t_cab_outcome model = session.AskModel();
    if (!model.Done()) {
        held.failure = ReceiveFailure(model, place);
        return held;
    }
    held.unitAnswered = true;
    const device::t_cab_outcome received = session.Receive(cab);
    if (!received.Done()) {
        held.failure = ReceiveFailure(received, place);
        return held;
    }
    held.name = NameOf(received.bytes);
    return held;
}

// Asks the model, takes its cab count, makes the cabs folder, then receives slots 1 to count in
// order. Each file is written on another thread while the next cab is received.
DeviceOutcome UnitCabs::BackUpCabs(const QString& folder, const UnitReach& reach,
                                   const std::function<QString(const QString&)>& made) {
    UnitPortOpened opened = OpenUnitPort(reach.port, folder, m_advice);
    if (opened.failure)
        return *opened.failure;
    device::CabSession session(*opened.transport, OptionsOf(reach), CancelOf(m_progress));
    const device::t_cab_outcome model = session.AskModel();
    if (!model.Done())
        return ReceiveFailure(model, folder);
    const int count = sysex::UserCabCount(*model.unitModel);
    if (MakeFolders(QDir(folder).filePath(kCabsFolder)) != 0)
        return DeviceOutcome::Of(
            Kind::CouldNotWrite, folder,
            QCoreApplication::translate("BackupFolders", "the folder %1 could not be made")
                .arg(QDir(folder).filePath(kCabsFolder)));
    // Each cab is written while the next one comes: the unit's dump, not the disk, sets the pace.
    std::future<std::optional<DeviceOutcome>> writing;
    // get() leaves the future invalid, so each write's result is read once and a later call
    // returns nullopt.
    const auto written = [&writing]() -> std::optional<DeviceOutcome> {
        return writing.valid() ? writing.get() : std::nullopt;
    };
    for (int cab = 1; cab <= count; ++cab) {
        const device::t_cab_outcome received = session.Receive(cab);
        // The previous write is joined before this receive is judged, so no write is left running
        // on return and a write fault is reported ahead of a receive fault.
        if (std::optional<DeviceOutcome> failed = written())
            return *failed;
        if (!received.Done())
            return ReceiveFailure(received, folder);
        // `made` gives the path to write and lets the caller record it for removal should the
        // backup fail.
        const QString path = made(CabFileName(cab));
        // The bytes are captured by copy, since `received` ends with this pass. With replace
        // false, a file already standing at the path is refused rather than overwritten.
        writing = std::async(std::launch::async, [path, folder, bytes = received.bytes] {
            std::optional<DeviceOutcome> failed;
            if (std::optional<QString> problem = WriteCab(path, bytes, false))
                failed = DeviceOutcome::Of(
                    Kind::CouldNotWrite, folder,
                    QCoreApplication::translate(
                        "DeviceWorkflows", "Could not write %1: %2. Nothing was kept of the dump.")
                        .arg(path, *problem));
            return failed;
        });
        // Steps grow with integer division: were the steps 128 and the count 100, cab 1 reports 1,
        // cab 50 reports 64 and cab 100 reports 128.
        m_progress.ReportProgress(
            {cab * kProgressSteps / count, kProgressSteps,
             CabFaultTexts::PlaceName({PlaceKind::UserCab, cab}) + u' ' + NameOf(received.bytes)});
    }
    // The last cab's write has no next receive to wait behind, so it is joined here.
    if (std::optional<DeviceOutcome> failed = written())
        return *failed;
    // A Done with no message; the counters tell how many cabs were backed up.
    DeviceOutcome done = DeviceOutcome::Of(Kind::Done, folder, {});
    done.presetsDone = count;
    done.presetTotal = count;
    return done;
}

// Every file is read and checked before the port opens, so one bad file stops the restore before
// the unit hears anything. Then cabs go in number order, and the restore stops at the first that
// fails.
DeviceOutcome UnitCabs::RestoreCabs(const QString& folder, const UnitReach& reach,
                                    bool keepOverwritten, bool sendAll, const QString& keepFolder) {
    const std::vector<int> cabs = CabsIn(folder);
    std::vector<std::vector<uint8_t>> files;
    for (const int cab : cabs) {
        const QString path = QDir(folder).filePath(CabFileName(cab));
        CabFile file = ReadCabFile(path);
        if (file.refusal)
            return *file.refusal;
        files.push_back(std::move(file.bytes));
    }
    UnitPortOpened opened = OpenUnitPort(reach.port, folder, m_advice);
    if (opened.failure)
        return *opened.failure;
    device::CabSession session(*opened.transport, OptionsOf(reach), CancelOf(m_progress));
    int sent = 0;
    int alreadyThere = 0;
    QString keptIn;
    for (size_t index = 0; index < cabs.size(); ++index) {
        const QString path = QDir(folder).filePath(CabFileName(cabs[index]));
        const sysex::t_cab_place place{PlaceKind::UserCab, cabs[index]};
        // Each file is placed at the user cab its file name gives, whatever its header says.
        std::optional<std::vector<uint8_t>> placed = sysex::PlaceCab(files[index], place);
        DeviceOutcome outcome;
        CabSend send(session, m_progress, m_advice, path);
        if (!placed) {
            // A slot past the file's model's count is always BankNotOfModel; the unit's model is
            // asked only to build the sentence.
            outcome = DeviceOutcome::Of(Kind::BankNotOfModel, path, CabFaultTexts::ReceiveStop([&] {
                                            device::t_cab_outcome refused = session.AskModel();
                                            refused.stop = device::CabStop::NoSuchCab;
                                            refused.cab = cabs[index];
                                            return refused;
                                        }()));
        } else {
            // A backup goes back to the model it came from: restore rewrites no model.
            outcome = send.Run(*placed, keepOverwritten ? keepFolder : QString(),
                               sendAll || !keepOverwritten, false);
        }
        // Remembers the last folder any send kept in, so it is reported on success and on failure
        // alike.
        if (!send.KeptIn().isEmpty())
            keptIn = send.KeptIn();
        // The failing cab's place and how many cabs went before it are put into the message, and
        // the restore stops here.
        if (!outcome.Succeeded()) {
            //: %1 is "user cab 6", %2 how its send ended.
            outcome.message = QCoreApplication::translate("UnitCabs", "%1 was not restored: %2")
                                  .arg(CabFaultTexts::PlaceName(place), outcome.message);
            if (sent > 0)
                //: %n counts the cabs sent before.
                outcome.message +=
                    u' ' + QCoreApplication::translate(
                               "UnitCabs", "%n cabs were restored before it.", nullptr, sent);
            outcome.keptIn = keptIn;
            return outcome;
        }
        // A cab found there already was not sent, so it is counted apart.
        if (send.AlreadyThere())
            ++alreadyThere;
        else
            ++sent;
    }
    DeviceOutcome done = DeviceOutcome::Of(Kind::Done, folder, {});
    done.presetsDone = sent;
    // The total covers both groups: 5 sent and 3 already there give presetsDone 5,
    // presetsAlreadyThere 3 and presetTotal 8.
    done.presetTotal = sent + alreadyThere;
    done.presetsAlreadyThere = alreadyThere;
    done.keptIn = keptIn;
    //: %n counts the cabs sent.
    done.message = QCoreApplication::translate("UnitCabs", "%n cabs sent.", nullptr, sent);
    if (alreadyThere > 0)
        //: %n counts the cabs not sent.
        done.message +=
            u' ' + QCoreApplication::translate(
                       "UnitCabs", "%n cabs were on the unit already and were not sent again.",
                       nullptr, alreadyThere);
    return done;
}
