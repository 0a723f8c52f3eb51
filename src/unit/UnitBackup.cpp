#include "UnitBackup.h"

#include "BackupFolders.h"
#include "DeviceFaultTexts.h"
#include "UnitCabs.h"
#include "device/DeviceMessages.h"
#include "device/FirmwareQuery.h"
#include "files/DumpFile.h"
#include "files/FileSystemPath.h"
#include "files/PathEntry.h"
#include "files/SaveTarget.h"
#include "sysex/DumpFormat.h"
#include "sysex/SystemDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace {

using Kind = DeviceOutcome::Kind;

constexpr qint64 kSlots = sysex::kBankSlots;
// Banks a model surely has: the parts shown before the unit's model is known.
constexpr int kBanksOfEveryModel = 3;

// The progress of one part (a bank, the system data) as part of the whole backup.
class WholeBackupProgress : public WorkProgress {
public:
    explicit WholeBackupProgress(WorkProgress& progress) : m_progress(progress) {}

    void StartPart(int index, int parts) {
        m_index = index;
        m_parts = parts;
    }
    void ReportProgress(const ProgressReport& progress) override {
        m_progress.ReportProgress(
            {m_index * kSlots + std::min(progress.done, kSlots), m_parts * kSlots, progress.text});
    }
    bool CancelRequested() override { return m_progress.CancelRequested(); }

private:
    WorkProgress& m_progress;
    int m_index = 0;
    int m_parts = kBanksOfEveryModel + 1;
};

// What the backup made, removed again when it fails: the files, then the folder if it made it.
class MadeFiles {
public:
    MadeFiles(QString folder, bool madeFolder)
        : m_folder(std::move(folder)), m_madeFolder(madeFolder) {}
    MadeFiles(const MadeFiles&) = delete;
    MadeFiles& operator=(const MadeFiles&) = delete;
    ~MadeFiles() {
        if (m_kept)
            return;
        for (const QString& file : m_files)
            RemoveFile(file);
        RemoveEmptyFolderAt(QDir(m_folder).filePath(QStringLiteral("cabs"))); // untranslated
        if (m_madeFolder)
            RemoveEmptyFolderAt(m_folder);
    }
    QString Add(const QString& name) {
        m_files.append(QDir(m_folder).filePath(name));
        return m_files.back();
    }
    void Keep() { m_kept = true; }

private:
    QString m_folder;
    bool m_madeFolder;
    QStringList m_files;
    bool m_kept = false;
};

// The model of a bank file as written.
QString ModelOfBankFile(const QString& path) {
    const dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(FileSystemPath(path));
    if (content.bytes.size() <= sysex::kModelByteOffset)
        return {};
    const std::string_view name = sysex::ModelName(content.bytes[sysex::kModelByteOffset]);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The shape the system data came in, as written: what an XL or XL+ sends is not known, so the
// record says it ("128 preset-shaped slots numbered 03 xx", "3 messages of functions 7E").
QString SystemShapeText(const QString& path) {
    const dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(FileSystemPath(path));
    const std::optional<sysex::t_system_data_shape> shape =
        sysex::DescribeSystemDataShape(content.bytes);
    if (!shape)
        return QStringLiteral("unknown"); // untranslated: a record
    if (shape->presetSlots && shape->slotsHigh)
        return QStringLiteral("%1 preset-shaped slots numbered %2 xx") // untranslated: a record
            .arg(*shape->presetSlots)
            .arg(QString::fromStdString(device::HexByte(*shape->slotsHigh)));
    if (shape->presetSlots)
        return QStringLiteral("%1 preset-shaped slots") // untranslated: a record
            .arg(*shape->presetSlots);
    QStringList functions;
    for (const uint8_t function : shape->functions)
        functions.append(QString::fromStdString(device::HexByte(function)));
    return QStringLiteral("%1 messages of functions %2") // untranslated: a record
        .arg(shape->messages)
        .arg(functions.join(u' '));
}

// The firmware line's value: "10.04", or why the unit told no version. A record, the same in
// every language.
QString FirmwareText(const device::t_firmware_answer& answer) {
    using device::AskEnd;
    if (answer.version)
        return QStringLiteral("%1.%2")
            .arg(answer.version->major)
            .arg(answer.version->minor, 2, 10, QChar(u'0'));
    if (answer.refusedWith)
        return QStringLiteral("unknown (refused with error %1)") // untranslated: a record
            .arg(QString::fromStdString(device::HexByte(*answer.refusedWith)));
    switch (answer.end) {
    case AskEnd::Unanswered:
    case AskEnd::Flooded:
        if (answer.NoModel())
            return QStringLiteral(
                "unknown (no answer to the model query)"); // untranslated: a record
        break;
    case AskEnd::NotTaken:
        return QStringLiteral("unknown (the port took no request)"); // untranslated: a record
    case AskEnd::PortGone:
        return QStringLiteral("unknown (the port went away)"); // untranslated: a record
    case AskEnd::InputLost:
        return QStringLiteral("unknown (the port's input overflowed)"); // untranslated: a record
    case AskEnd::Answered:
    case AskEnd::Cancelled:
        break;
    }
    return QStringLiteral("unknown (no answer)"); // untranslated: a record
}

// What the backup came from, for the person who restores it; one "key: value" a line.
QByteArray UnitText(const QString& model, const QString& firmware, const QString& port,
                    const QStringList& banks, const QDateTime& when, const QString& system) {
    // A record of the backup that scripts may read, the same in every language.
    const QString found = QStringLiteral("the unit's port"); // untranslated: a record
    // untranslated: a record
    QString text = QStringLiteral("model: %1\nfirmware: %2\nport: %3\nbanks: %4\ndate: %5\n")
                       .arg(model, firmware, port.isEmpty() ? found : port, banks.join(u' '),
                            when.toString(Qt::ISODate));
    text += QStringLiteral("system data: %1\n").arg(system); // untranslated: a record
    return text.toUtf8();
}

// Asked once, before the banks, on the port the whole backup holds: a unit that tells no
// version is written down as such, and only a port that cannot be opened or Ctrl+C ends the
// backup here.
std::optional<DeviceOutcome> AskFirmware(UnitPortSession& unit, const BackupRequest& request,
                                         QString& firmware) {
    if (std::optional<DeviceOutcome> failed = unit.Open(request.reach.port)) {
        failed->path = request.folder;
        //: %1 says why the unit's port could not be opened.
        failed->message = QCoreApplication::translate("UnitBackup", "%1 Nothing was backed up.")
                              .arg(failed->message);
        return failed;
    }
    const device::t_firmware_answer answer = unit.AskFirmware(request.reach.timeout);
    if (answer.end == device::AskEnd::Cancelled)
        return DeviceOutcome::Of(Kind::Cancelled, request.folder,
                                 QCoreApplication::translate(
                                     "UnitBackup", "Stopped on request before any bank was asked "
                                                   "for. Nothing was backed up."));
    firmware = FirmwareText(answer);
    return std::nullopt;
}

// A backup folder that holds anything would mix two backups: refused before the unit is asked.
std::optional<DeviceOutcome> RefusedFolder(const QString& folder, bool& made) {
    const PathEntry entry = PathEntry::At(folder);
    made = false;
    if (entry.present && !entry.folder)
        return DeviceOutcome::Of(
            Kind::CouldNotWrite, folder,
            QCoreApplication::translate("UnitBackup",
                                        "Could not back up into %1: it is not a folder. Nothing "
                                        "was asked of the unit.")
                .arg(folder));
    if (entry.folder) {
        if (!NamesInFolder(folder).isEmpty())
            return DeviceOutcome::Of(
                Kind::TargetExists, folder,
                QCoreApplication::translate("UnitBackup",
                                            "%1 already holds files; a backup goes into a "
                                            "folder of its own. Nothing was asked of the unit.")
                    .arg(folder));
        return std::nullopt;
    }
    if (MakeFolders(folder) != 0)
        return DeviceOutcome::Of(
            Kind::CouldNotWrite, folder,
            QCoreApplication::translate("UnitBackup",
                                        "Could not make the folder %1. Nothing was asked of the "
                                        "unit.")
                .arg(folder));
    made = true;
    return std::nullopt;
}

// Every user cab into the backup's cabs folder, as one more part of the backup; none when they
// all came, else how the first that did not ended.
std::optional<DeviceOutcome> BackUpCabs(WholeBackupProgress& progress,
                                        const DeviceFaultTexts::FaceAdvice& advice,
                                        const BackupRequest& request, MadeFiles& made, int part,
                                        int& cabs) {
    progress.StartPart(part, part + 1);
    DeviceOutcome received =
        UnitCabs(progress, advice)
            .BackUpCabs(request.folder, request.reach,
                        [&made](const QString& name) { return made.Add(name); });
    if (received.Succeeded()) {
        cabs = received.presetsDone;
        return std::nullopt;
    }
    received.path = request.folder;
    //: %1 is why the cabs did not come whole.
    received.message = QCoreApplication::translate(
                           "UnitBackup", "The user cabs did not come whole: %1 The backup was "
                                         "removed.")
                           .arg(received.message);
    return received;
}

} // namespace

DeviceOutcome UnitBackup::BackUpEverything(const BackupRequest& request) {
    bool madeFolder = false;
    if (std::optional<DeviceOutcome> refused = RefusedFolder(request.folder, madeFolder))
        return *refused;
    MadeFiles made(request.folder, madeFolder);
    WholeBackupProgress progress(m_progress);
    // One port and one model answer for every part: the banks asked for are those of that model.
    UnitPortSession unit(progress, m_advice);

    QString firmware;
    if (std::optional<DeviceOutcome> stopped = AskFirmware(unit, request, firmware))
        return *stopped;

    ReceiveRequest part;
    part.reach = request.reach; // its port is the session's
    QStringList banks;
    int presets = 0;
    for (int bank = 0;; ++bank) {
        // Until the model is known (the firmware question went unanswered), bank A asks it.
        const std::optional<uint8_t> model = unit.Model();
        const int bankCount = model && device::IsKnownModel(*model)
                                  ? device::BankCountOfModel(*model)
                                  : kBanksOfEveryModel;
        if (bank > 0 && bank >= bankCount)
            break;
        progress.StartPart(bank, bankCount + 1);
        part.bankIndex = bank;
        part.target = made.Add(backupfolders::BankFileName(bank));
        DeviceOutcome received = unit.ReceiveBank(part);
        if (!received.Succeeded()) {
            received.path = request.folder;
            //: %1 is a bank's letter, %2 why it did not come whole.
            received.message = QCoreApplication::translate(
                                   "UnitBackup", "Bank %1 did not come whole: %2 The backup was "
                                                 "removed.")
                                   .arg(DeviceFaultTexts::BankLetter(bank), received.message);
            return received;
        }
        banks.append(DeviceFaultTexts::BankLetter(bank));
        presets += received.presetsDone;
    }
    progress.StartPart(static_cast<int>(banks.size()), static_cast<int>(banks.size()) + 1);
    part.bankIndex.reset();
    part.target = made.Add(QStringLiteral("system.syx"));
    DeviceOutcome system = unit.ReceiveBank(part);
    if (!system.Succeeded()) {
        system.path = request.folder;
        //: %1 is why the system data did not come whole.
        system.message = QCoreApplication::translate(
                             "UnitBackup", "The system data did not come whole: %1 The backup "
                                           "was removed.")
                             .arg(system.message);
        return system;
    }

    int cabs = 0;
    if (request.cabs) {
        if (std::optional<DeviceOutcome> failed = BackUpCabs(
                progress, m_advice, request, made, static_cast<int>(banks.size()) + 1, cabs))
            return *failed;
    }

    const QString unitFile = made.Add(QStringLiteral("unit.txt"));
    const QByteArray unitText =
        UnitText(ModelOfBankFile(QDir(request.folder).filePath(backupfolders::BankFileName(0))),
                 firmware, request.reach.port, banks, request.when,
                 SystemShapeText(QDir(request.folder).filePath(QStringLiteral("system.syx"))));
    FileContentIo io;
    const FileWriteResult written =
        SaveWhole(SaveTarget::LookAt(unitFile, false),
                  std::span(reinterpret_cast<const uint8_t*>(unitText.constData()),
                            static_cast<size_t>(unitText.size())),
                  io);
    if (!written.IsWritten())
        return DeviceOutcome::Of(
            Kind::CouldNotWrite, request.folder,
            QCoreApplication::translate("UnitBackup",
                                        "Could not write %1: %2. The backup was removed.")
                .arg(unitFile, written.reason));
    made.Keep();
    DeviceOutcome done = DeviceOutcome::Of(Kind::Done, request.folder, {});
    done.presetsDone = presets;
    done.presetTotal = presets;
    //: %1 lists bank letters ("A B C"), %2 counts presets, %3 is the folder.
    done.message =
        QCoreApplication::translate("UnitBackup",
                                    "Backed up banks %1 (%2 presets) and the system data into %3.")
            .arg(banks.join(QStringLiteral(", ")), QString::number(presets), request.folder);
    if (request.cabs)
        //: %n counts the user cabs backed up.
        done.message += u' ' + QCoreApplication::translate(
                                   "UnitBackup", "With them, %n user cabs (cabs/cab-001.syx ...).",
                                   nullptr, cabs);
    return done;
}
