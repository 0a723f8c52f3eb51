/*
 * Restores a backup folder to the unit, and compares one with it. The banks are found by their
 * file names. The folder is checked, and system.syx too when it was asked for, before the unit
 * hears anything. The banks are then sent in bank order through DeviceWorkflows::SendFile,
 * followed by the system data, and the restore stops at the first failure, naming the banks
 * restored before it. Every send and the system data keep what they overwrite in one shared
 * folder, and the last folder a step reports is named in every final message. CompareWithUnit
 * reads the same banks through UnitCompare and gathers their rows.
 */
#include "UnitRestore.h"

#include "BackupFolders.h"
#include "WorkflowTexts.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <vector>

namespace {

using Kind = DeviceOutcome::Kind;

// Two banks give their two letters joined by a comma and a space, as "A, B"; an empty list gives
// an empty string.
QString Letters(const std::vector<int>& banks) {
    QStringList letters;
    for (const int bank : banks)
        letters.append(QString(WorkflowTexts::BankLetter(bank)));
    return letters.join(QStringLiteral(", "));
}

} // namespace

// A dangling link fails exists(), which follows links. isSymLink still counts it as a bank, so the
// file is not passed over without a word.
std::vector<int> UnitRestore::BanksIn(const QString& folder) {
    std::vector<int> banks;
    for (int bank = 0; bank < sysex::kMostBanks; ++bank) {
        const QFileInfo file(QDir(folder).filePath(backupfolders::BankFileName(bank)));
        if (file.exists() || file.isSymLink())
            banks.push_back(bank);
    }
    return banks;
}

// Returns the first fault found, or none. With request.system set, a folder without any bank is
// accepted, because the system data alone can be restored.
std::optional<DeviceOutcome> UnitRestore::FolderFault(const RestoreRequest& request,
                                                      const std::vector<int>& banks) {
    const QString& folder = request.folder;
    if (!QFileInfo(folder).isDir())
        //: %1 is a path.
        return DeviceOutcome::Of(
            Kind::CouldNotRead, folder,
            QCoreApplication::translate("UnitRestore", "%1 is not a folder. Nothing was sent.")
                .arg(folder));
    if (banks.empty() && !request.system)
        //: %1 is a folder.
        return DeviceOutcome::Of(Kind::CouldNotRead, folder,
                                 QCoreApplication::translate(
                                     "UnitRestore", "%1 holds no bank of a backup (bank-A.syx to "
                                                    "bank-F.syx). Nothing was sent.")
                                     .arg(folder));
    return std::nullopt;
}

CompareOutcome UnitRestore::CompareWithUnit(const RestoreRequest& request) {
    const std::vector<int> banks = BanksIn(request.folder);
    CompareOutcome all;
    RestoreRequest banksOnly = request;
    // Clearing system makes FolderFault refuse a folder with no bank, even when the system data
    // was asked for.
    banksOnly.system = false; // the system data is not compared
    all.failure = FolderFault(banksOnly, banks);
    if (all.failure)
        return all;
    UnitCompare compare(m_progress);
    for (const int bank : banks) {
        CompareRequest asked;
        asked.file = QDir(request.folder).filePath(backupfolders::BankFileName(bank));
        asked.port = request.port;
        asked.bankIndex = bank;
        asked.timeoutMs = request.timeoutMs;
        asked.silenceMs = request.silenceMs;
        // Each bank's results are merged before its failure is checked, so rows read before a
        // failing bank stay in the outcome. unitModel ends up as the last compared bank's.
        CompareOutcome compared = compare.Compare(asked);
        all.unitModel = compared.unitModel;
        all.banksRead.insert(all.banksRead.end(), compared.banksRead.begin(),
                             compared.banksRead.end());
        all.rows.insert(all.rows.end(), compared.rows.begin(), compared.rows.end());
        if (compared.failure) {
            all.failure = std::move(compared.failure);
            return all;
        }
    }
    return all;
}

DeviceOutcome UnitRestore::RestoreBanks(const RestoreRequest& request) {
    const QString& folder = request.folder;
    const std::vector<int> banks = BanksIn(folder);
    // Both checks run before anything is sent. A failure after that point leaves the unit partly
    // restored.
    if (std::optional<DeviceOutcome> fault = FolderFault(request, banks))
        return *fault;
    // The system file is checked whole before any bank goes: a cab or a bank renamed
    // system.syx is refused while the unit has heard nothing.
    if (std::optional<DeviceOutcome> fault =
            request.system ? SystemFileFault(request) : std::nullopt)
        return *fault;

    // One request serves every bank; only file and bankIndex change in the loop.
    SendRequest send;
    send.port = request.port;
    send.keepOverwritten = request.keepOverwritten;
    send.sendAll = request.sendAll;
    send.timeoutMs = request.timeoutMs;
    send.silenceMs = request.silenceMs;
    // The new folder is made once, here, so every bank and the system data keep into the same
    // folder.
    send.keepFolder = request.keepFolder.isEmpty()
                          ? backupfolders::NewBackupFolder(QDateTime::currentDateTime())
                          : request.keepFolder;
    DeviceWorkflows workflows(m_progress);
    std::vector<int> done;
    int sent = 0;
    int alreadyThere = 0;
    QString keptIn;
    for (const int bank : banks) {
        send.file = QDir(folder).filePath(backupfolders::BankFileName(bank));
        send.bankIndex = bank;
        DeviceOutcome outcome = workflows.SendFile(send);
        // The latest folder reported wins, and a later bank that kept nothing does not clear it.
        if (!outcome.keptIn.isEmpty())
            keptIn = outcome.keptIn;
        // Later banks are never tried. For example, if bank C fails after A and B, the message
        // reads "Bank C was not restored: … Banks restored before it: A, B." The keep sentence is
        // added only when this outcome reports no folder of its own.
        if (!outcome.Succeeded()) {
            QString message =
                //: %1 is a bank's letter, %2 how its send ended.
                QCoreApplication::translate("UnitRestore", "Bank %1 was not restored: %2")
                    .arg(QString(WorkflowTexts::BankLetter(bank)), outcome.message);
            if (!done.empty())
                //: %1 lists bank letters ("A, B").
                message += u' ' + QCoreApplication::translate("UnitRestore",
                                                              "Banks restored before it: %1.")
                                      .arg(Letters(done));
            if (outcome.keptIn.isEmpty() && !keptIn.isEmpty())
                //: %1 is a folder.
                message += u' ' + QCoreApplication::translate(
                                      "UnitRestore", "What the unit held before is kept in %1.")
                                      .arg(keptIn);
            outcome.message = message;
            outcome.keptIn = keptIn;
            return outcome;
        }
        // presetsDone counts presets actually sent, and presetsAlreadyThere counts those the unit
        // already held.
        done.push_back(bank);
        sent += outcome.presetsDone;
        alreadyThere += outcome.presetsAlreadyThere;
    }

    QString systemSentence;
    // The system data goes only after every bank succeeded, and into the same keep folder.
    if (request.system) {
        DeviceOutcome system = RestoreSystemData(request, send.keepFolder);
        if (!system.keptIn.isEmpty())
            keptIn = system.keptIn;
        if (!system.Succeeded()) {
            if (!done.empty())
                //: %1 lists bank letters ("A, B").
                system.message += u' ' + QCoreApplication::translate(
                                             "UnitRestore", "Banks restored before it: %1.")
                                             .arg(Letters(done));
            // Unlike the bank case, the keep sentence is added whenever any folder was kept,
            // including by the system data itself.
            if (!keptIn.isEmpty())
                //: %1 is a folder.
                system.message +=
                    u' ' + QCoreApplication::translate("UnitRestore",
                                                       "What the unit held before is kept in %1.")
                               .arg(keptIn);
            system.keptIn = keptIn;
            return system;
        }
        systemSentence = system.message;
    }

    // For example, 128 sent and 256 already there give presetTotal 384 and "… : 128 presets sent.
    // 256 presets were on the unit already and were not sent again."
    DeviceOutcome restored = DeviceOutcome::Of(Kind::Done, folder, {});
    restored.presetsDone = sent;
    restored.presetTotal = sent + alreadyThere;
    restored.presetsAlreadyThere = alreadyThere;
    restored.keptIn = keptIn;
    // With system data only, done is empty and the message says "no bank".
    const QString which =
        done.empty() ? QCoreApplication::translate("UnitRestore", "no bank")
        : done.size() == 1
            //: %1 is a bank's letter.
            ? QCoreApplication::translate("UnitRestore", "bank %1").arg(Letters(done))
            //: %1 lists bank letters ("A, B, C").
            : QCoreApplication::translate("UnitRestore", "banks %1").arg(Letters(done));
    //: %1 is the backup folder, %2 "bank A" or "banks A, B, C", %n counts presets sent.
    restored.message = QCoreApplication::translate(
                           "UnitRestore", "Restored %1 (%2): %n presets sent.", nullptr, sent)
                           .arg(folder, which);
    if (alreadyThere > 0)
        //: %n counts presets not sent.
        restored.message += u' ' + QCoreApplication::translate(
                                       "UnitRestore",
                                       "%n presets were on the unit already and were not sent "
                                       "again.",
                                       nullptr, alreadyThere);
    if (!systemSentence.isEmpty())
        restored.message += u' ' + systemSentence;
    if (!keptIn.isEmpty())
        //: %1 is a folder.
        restored.message += u' ' + QCoreApplication::translate(
                                       "UnitRestore", "What the unit held before is kept in %1.")
                                       .arg(keptIn);
    return restored;
}

// A missing system.syx is a read fault. Otherwise DeviceWorkflows judges the file, and its reason
// gets the prefix "The system data was not restored:".
std::optional<DeviceOutcome> UnitRestore::SystemFileFault(const RestoreRequest& request) {
    // untranslated: the name backup gives it
    const QString file = QDir(request.folder).filePath(QStringLiteral("system.syx"));
    if (!QFileInfo(file).exists())
        //: %1 is a folder.
        return DeviceOutcome::Of(
            Kind::CouldNotRead, request.folder,
            QCoreApplication::translate("UnitRestore",
                                        "%1 holds no system data (system.syx); it was not sent.")
                .arg(request.folder));
    if (std::optional<DeviceOutcome> fault = DeviceWorkflows::SystemDataFileFault(file)) {
        //: %1 is why the file is no system data the unit takes.
        fault->message =
            QCoreApplication::translate("UnitRestore", "The system data was not restored: %1")
                .arg(fault->message);
        return fault;
    }
    return std::nullopt;
}

DeviceOutcome UnitRestore::RestoreSystemData(const RestoreRequest& request,
                                             const QString& keepFolder) {
    // untranslated: the name backup gives it
    const QString file = QDir(request.folder).filePath(QStringLiteral("system.syx"));
    // The check is repeated here because this runs after the banks, which may have taken time.
    if (std::optional<DeviceOutcome> fault = SystemFileFault(request))
        return *fault;
    DeviceWorkflows workflows(m_progress);
    QString keptIn;
    // The unit's current system data is received into keepFolder/system.syx before it is
    // overwritten. mkpath runs first because no bank may have kept anything yet.
    if (request.keepOverwritten) {
        ReceiveRequest keep;
        keep.target = QDir(keepFolder).filePath(QStringLiteral("system.syx"));
        keep.port = request.port;
        keep.timeoutMs = request.timeoutMs;
        keep.silenceMs = request.silenceMs;
        QDir().mkpath(keepFolder);
        DeviceOutcome kept = workflows.ReceiveBank(keep);
        if (!kept.Succeeded()) {
            // rmdir removes only an empty folder, so banks already kept there stay.
            QDir().rmdir(keepFolder); // only when nothing else was kept in it
            //: %1 says why the unit's system data could not be kept.
            kept.message =
                QCoreApplication::translate(
                    "UnitRestore", "The unit's system data could not be kept: %1 The system data "
                                   "was not sent.")
                    .arg(kept.message);
            // A cancel while keeping is not marked as a keeping failure.
            kept.keepingFailed = kept.kind != Kind::Cancelled;
            return kept;
        }
        keptIn = keepFolder;
    }
    // Only file, port and timeout are passed; nothing about keeping goes into this send.
    SendRequest send;
    send.file = file;
    send.port = request.port;
    send.timeoutMs = request.timeoutMs;
    DeviceOutcome sent = workflows.SendSystemData(send);
    // keptIn is set even when the send fails, so the caller can still name where the old system
    // data is.
    sent.keptIn = keptIn;
    if (!sent.Succeeded())
        //: %1 is how the send of the system data ended.
        sent.message =
            QCoreApplication::translate("UnitRestore", "The system data was not restored: %1")
                .arg(sent.message);
    return sent;
}
