#include "UnitRestore.h"

#include "BackupFolders.h"
#include "DeviceFaultTexts.h"
#include "UnitCabs.h"
#include "files/PathEntry.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <vector>

namespace {

using Kind = DeviceOutcome::Kind;

QString Letters(const std::vector<int>& banks) {
    QStringList letters;
    for (const int bank : banks)
        letters.append(DeviceFaultTexts::BankLetter(bank));
    return letters.join(QStringLiteral(", "));
}

// untranslated: the name backup gives it
const QString kSystemFileName = QStringLiteral("system.syx");

// Why the backup's system data file cannot be sent back, before the unit hears anything: it
// is missing, or it is no system dump the unit takes.
std::optional<DeviceOutcome> SystemFileFault(const QString& folder) {
    const QString file = QDir(folder).filePath(kSystemFileName);
    if (!PathEntry::At(file).present)
        //: %1 is a folder.
        return DeviceOutcome::Of(
            Kind::CouldNotRead, folder,
            QCoreApplication::translate("UnitRestore",
                                        "%1 holds no system data (system.syx); it was not sent.")
                .arg(folder));
    return DeviceWorkflows::CheckSystemFileToSend(file);
}

// A sentence of a send that stopped before it sent anything, said of the one bank: the restore
// has written other banks already.
QString OfTheBankOnly(QString message, int bank) {
    const QString nothing = QCoreApplication::translate("DeviceWorkflows", "Nothing was sent.");
    if (!message.endsWith(nothing))
        return message;
    message.chop(nothing.size());
    //: %1 is a bank's letter.
    return message + QCoreApplication::translate("UnitRestore", "Nothing of bank %1 was sent.")
                         .arg(DeviceFaultTexts::BankLetter(bank));
}

// The folder's user cabs put back after its banks, kept into the same folder; the sentence the
// restore ends with, or how it failed.
DeviceOutcome RestoreCabsOf(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice,
                            const RestoreRequest& request, const QString& keepFolder) {
    // No bank kept anything (every preset was there): the cabs keep into a new folder, made
    // only when one differs. An empty folder would send them without reading them back.
    const QString cabsKeepFolder =
        keepFolder.isEmpty() && request.keepOverwritten
            ? backupfolders::NewBackupFolder(QDateTime::currentDateTime())
            : keepFolder;
    DeviceOutcome cabs = UnitCabs(progress, advice)
                             .RestoreCabs(request.folder, request.reach, request.keepOverwritten,
                                          request.sendAll, cabsKeepFolder);
    if (!cabs.Succeeded())
        //: %1 is how the restore of the cabs ended.
        cabs.message = QCoreApplication::translate("UnitRestore", "The user cabs were not "
                                                                  "restored: %1")
                           .arg(cabs.message);
    else
        //: %1 says how many cabs were sent.
        cabs.message =
            QCoreApplication::translate("UnitRestore", "User cabs: %1").arg(cabs.message);
    return cabs;
}

} // namespace

std::vector<int> UnitRestore::BanksIn(const QString& folder) {
    std::vector<int> banks;
    for (int bank = 0; bank < sysex::kMostBanks; ++bank) {
        if (PathEntry::At(QDir(folder).filePath(backupfolders::BankFileName(bank))).present)
            banks.push_back(bank);
    }
    return banks;
}

std::optional<DeviceOutcome> UnitRestore::FolderFault(const RestoreRequest& request,
                                                      const std::vector<int>& banks) {
    const QString& folder = request.folder;
    if (!PathEntry::At(folder).folder)
        //: %1 is a path.
        return DeviceOutcome::Of(
            Kind::CouldNotRead, folder,
            QCoreApplication::translate("UnitRestore", "%1 is not a folder. Nothing was sent.")
                .arg(folder));
    if (banks.empty() && !request.system && UnitCabs::CabsIn(folder).empty())
        //: %1 is a folder.
        return DeviceOutcome::Of(Kind::CouldNotRead, folder,
                                 QCoreApplication::translate(
                                     "UnitRestore", "%1 holds no bank of a backup (bank-A.syx to "
                                                    "bank-F.syx). Nothing was sent.")
                                     .arg(folder));
    return std::nullopt;
}

std::optional<DeviceOutcome> UnitRestore::FilesFault(const RestoreRequest& request,
                                                     const std::vector<int>& banks) {
    std::optional<uint8_t> model;
    std::optional<int> modelBank;
    for (const int bank : banks) {
        SendRequest send;
        send.file = QDir(request.folder).filePath(backupfolders::BankFileName(bank));
        send.bankIndex = bank;
        FileCheck check = DeviceWorkflows::CheckFileToSend(send);
        if (!check.refusal && model && *model != check.model)
            //: %1 and %2 are bank files of one folder.
            check.refusal = DeviceOutcome::Of(
                Kind::NotADump, send.file,
                QCoreApplication::translate("UnitRestore",
                                            "%1 and %2 are banks of two models; a backup is of "
                                            "one unit. Nothing was sent.")
                    .arg(QDir(request.folder).filePath(backupfolders::BankFileName(*modelBank)),
                         send.file));
        if (check.refusal) {
            DeviceOutcome refused = *check.refusal;
            //: %1 is a bank's letter, %2 why its file cannot be sent.
            refused.message =
                QCoreApplication::translate("UnitRestore", "Bank %1 was not restored: %2")
                    .arg(DeviceFaultTexts::BankLetter(bank), refused.message);
            return refused;
        }
        if (!model) {
            model = check.model;
            modelBank = bank;
        }
    }
    if (!request.system)
        return std::nullopt;
    if (std::optional<DeviceOutcome> system = SystemFileFault(request.folder)) {
        //: %1 is why the system data file cannot be sent.
        system->message =
            QCoreApplication::translate("UnitRestore", "The system data was not restored: %1")
                .arg(system->message);
        if (!banks.empty())
            system->message +=
                u' ' + QCoreApplication::translate("UnitRestore", "No bank was sent either.");
        return system;
    }
    return std::nullopt;
}

CompareOutcome UnitRestore::CompareWithUnit(const RestoreRequest& request) {
    const std::vector<int> banks = BanksIn(request.folder);
    CompareOutcome all;
    RestoreRequest banksOnly = request;
    banksOnly.system = false; // the system data is not compared
    all.failure = FolderFault(banksOnly, banks);
    if (all.failure)
        return all;
    UnitCompare compare(m_progress, m_advice);
    for (const int bank : banks) {
        CompareRequest asked;
        asked.file = QDir(request.folder).filePath(backupfolders::BankFileName(bank));
        asked.reach = request.reach;
        asked.bankIndex = bank;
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
    if (std::optional<DeviceOutcome> fault = FolderFault(request, banks))
        return *fault;
    if (std::optional<DeviceOutcome> fault = FilesFault(request, banks))
        return *fault;
    if (std::optional<DeviceOutcome> fault = UnitCabs::CabFilesFault(folder))
        return *fault;

    SendRequest send;
    send.reach = request.reach;
    send.keepOverwritten = request.keepOverwritten;
    send.sendAll = request.sendAll;
    // The first bank that keeps anything makes the restore's folder; the others keep into it.
    send.keepFolder = request.keepFolder;
    DeviceWorkflows workflows(m_progress, m_advice);
    std::vector<int> done;
    int sent = 0;
    int alreadyThere = 0;
    QString keptIn;
    for (const int bank : banks) {
        send.file = QDir(folder).filePath(backupfolders::BankFileName(bank));
        send.bankIndex = bank;
        DeviceOutcome outcome = workflows.SendFile(send);
        if (!outcome.keptIn.isEmpty()) {
            keptIn = outcome.keptIn;
            send.keepFolder = keptIn;
        }
        if (!outcome.Succeeded()) {
            const QString how =
                done.empty() ? outcome.message : OfTheBankOnly(outcome.message, bank);
            QString message =
                //: %1 is a bank's letter, %2 how its send ended.
                QCoreApplication::translate("UnitRestore", "Bank %1 was not restored: %2")
                    .arg(DeviceFaultTexts::BankLetter(bank), how);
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
        done.push_back(bank);
        sent += outcome.presetsDone;
        alreadyThere += outcome.presetsAlreadyThere;
    }

    QString systemSentence;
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

    if (!UnitCabs::CabsIn(folder).empty()) {
        DeviceOutcome cabs = RestoreCabsOf(m_progress, m_advice, request, send.keepFolder);
        if (!cabs.keptIn.isEmpty())
            keptIn = cabs.keptIn;
        if (!cabs.Succeeded()) {
            if (!done.empty())
                //: %1 lists bank letters ("A, B").
                cabs.message += u' ' + QCoreApplication::translate("UnitRestore",
                                                                   "Banks restored before it: %1.")
                                           .arg(Letters(done));
            if (!keptIn.isEmpty())
                //: %1 is a folder.
                cabs.message +=
                    u' ' + QCoreApplication::translate("UnitRestore",
                                                       "What the unit held before is kept in %1.")
                               .arg(keptIn);
            cabs.keptIn = keptIn;
            return cabs;
        }
        systemSentence +=
            (systemSentence.isEmpty() ? QString() : QStringLiteral(" ")) + cabs.message;
    }

    DeviceOutcome restored = DeviceOutcome::Of(Kind::Done, folder, {});
    restored.presetsDone = sent;
    restored.presetTotal = sent + alreadyThere;
    restored.presetsAlreadyThere = alreadyThere;
    restored.keptIn = keptIn;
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

DeviceOutcome UnitRestore::RestoreSystemData(const RestoreRequest& request,
                                             const QString& keepFolder) {
    const QString file = QDir(request.folder).filePath(kSystemFileName);
    DeviceWorkflows workflows(m_progress, m_advice);
    QString keptIn;
    if (request.keepOverwritten) {
        QString folder = keepFolder;
        if (folder.isEmpty()) {
            const backupfolders::MadeBackupFolder made =
                backupfolders::MakeNewBackupFolder(QDateTime::currentDateTime());
            if (made.problem) {
                //: %1 says why no folder could be made.
                DeviceOutcome failed = DeviceOutcome::Of(
                    Kind::CouldNotWrite, request.folder,
                    QCoreApplication::translate("UnitRestore",
                                                "The unit's system data could not be kept: %1. "
                                                "The system data was not sent.")
                        .arg(*made.problem));
                failed.keepingFailed = true;
                return failed;
            }
            folder = made.folder;
        }
        ReceiveRequest keep;
        keep.target = QDir(folder).filePath(kSystemFileName);
        keep.reach = request.reach;
        if (!keepFolder.isEmpty())
            MakeFolders(keepFolder); // the caller's folder, made when missing
        DeviceOutcome kept = workflows.ReceiveBank(keep);
        if (!kept.Succeeded()) {
            RemoveEmptyFolderAt(folder); // only when nothing else was kept in it
            //: %1 says why the unit's system data could not be kept.
            kept.message =
                QCoreApplication::translate(
                    "UnitRestore", "The unit's system data could not be kept: %1 The system data "
                                   "was not sent.")
                    .arg(kept.message);
            kept.keepingFailed = kept.kind != Kind::Cancelled;
            return kept;
        }
        keptIn = folder;
    }
    SendRequest send;
    send.file = file;
    send.reach = request.reach;
    DeviceOutcome sent = workflows.SendSystemData(send);
    sent.keptIn = keptIn;
    if (!sent.Succeeded())
        //: %1 is how the send of the system data ended.
        sent.message =
            QCoreApplication::translate("UnitRestore", "The system data was not restored: %1")
                .arg(sent.message);
    return sent;
}
