// The Device menu's commands: send a preset or bank file to the unit (what it would change shown
// first), compare one with the unit, back up one of its banks (or its system data) to a file,
// and choose the port. Sends, comparisons and backups run as a DeviceJob; how each ended is told
// here, so every caller (the menu, the send after a build) tells it the same.
#pragma once

#include "sysex/CabDump.h"
#include "unit/DeviceWorkflows.h"
#include "unit/UnitCompare.h"
#include "unit/UnitRestore.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CSendPreviewDlg;
class QWidget;
class UnitPorts;

// A read-back from a unit that answered its model, ended this way: nothing whole came, so a send
// could still go, only without keeping what it overwrites.
bool ReadBackUnreadable(DeviceOutcome::Kind kind);

class DeviceCommands {
public:
    // How long the unit may take: to answer at all, and to fall silent at the end of a dump.
    struct Timings {
        int timeoutMs = static_cast<int>(device::kDefaultTimeout.count());
        int silenceMs = static_cast<int>(device::kDefaultSilence.count());
    };

    explicit DeviceCommands(UnitPorts& ports);

    // Tests wait less for a fake unit that answers at once.
    void SetTimings(const Timings& timings) { m_timings = timings; }

    // Device > Send File to Unit...: a file chooser, then the bank for a bank file.
    void SendFileToUnit();
    // Device > Back Up Bank...: the bank (or the system data), then where to save it.
    void BackUpBank();
    // Device > Ports...
    void ChoosePort();
    // The Device menu's first line: the unit and port its commands will use, or why none.
    QString UnitPresence() const;

    // Sends the file to the unit on the port (a device node), without a preview, and tells how it
    // ended. A bank is renumbered into bankIndex when given; a single preset goes as it is
    // numbered.
    DeviceOutcome SendFile(const QString& path, const QString& port, std::optional<int> bankIndex);
    // Receives the bank (none: the system data) into the target and tells how it ended.
    DeviceOutcome ReceiveBank(std::optional<int> bankIndex, const QString& target,
                              bool replaceExisting, const QString& port);

    // backup-A-2026-12-16.syx, backup-system-2026-12-16.syx.
    static QString BackupFileName(std::optional<int> bankIndex, const QDate& day);

    // Device > Back Up Everything...: a new dated folder under the backups folder proposed, then
    // every bank and the system data into the folder chosen.
    void BackUpEverything();
    // Device > Restore Backup...: a backup folder chosen, then its banks sent back to their banks.
    void RestoreBackup();
    // Backs everything up into the folder and tells how it ended, offering to open the folder.
    // With cabs, every user cab too (cabs/cab-001.syx ...).
    DeviceOutcome BackUpInto(const QString& folder, const QString& port, bool cabs = false);
    // Sends the backup folder's banks back, without a preview, what they overwrite kept in a new
    // backup folder, and tells how it ended, offering to open that folder.
    DeviceOutcome RestoreFrom(const QString& folder, const QString& port);
    // Reads the banks the backup folder would overwrite, shows what would change as a send's
    // preview does, and restores as chosen there. None when nothing was sent.
    std::optional<DeviceOutcome> PreviewAndRestore(const QString& folder, const QString& port);

    // Where a folder is shown in the file manager: the desktop unless replaced, as tests do.
    using FolderOpener = std::function<void(const QString& folder)>;
    void SetFolderOpener(FolderOpener opener) { m_folderOpener = std::move(opener); }
    static void OpenInFileManager(const QString& folder);
    // The folder shown by the opener in use (the main window's Open Folder button).
    void OpenFolder(const QString& folder) const { m_folderOpener(folder); }
    // Device > Compare with Unit...: a file chooser (and the bank for a bank file), then what a
    // send would change there, shown without sending.
    void CompareWithUnit();
    // Reads what the file would overwrite on the unit, shows what would change and sends as
    // chosen there: the changed presets, or all. A bank that cannot be read is told; the send
    // then goes without keeping it only when asked for twice. None when nothing was sent.
    // presetNumber sends a single preset to that slot or the edit buffer (SendRequest).
    // The file's bytes, when given, are the ones compared and sent; none: the file is read once,
    // off the GUI thread, first.
    std::optional<DeviceOutcome>
    PreviewAndSend(const QString& path, const QString& port, std::optional<int> bankIndex,
                   std::optional<int> presetNumber = std::nullopt,
                   std::shared_ptr<const std::vector<uint8_t>> bytes = nullptr);

private:
    static QWidget* OwnerWindow();
    // The unit's port, or none after telling that there is none.
    std::optional<QString> PortOrTell();
    void TellOutcome(const DeviceOutcome& outcome, bool sending);
    // A backup or restore that ended well: its sentence in the status line, and the folder it
    // names opened in the file manager on Yes.
    void OfferFolder(const QString& told, const QString& folder);
    // The status line's text; with a folder, the Open Folder button below it opens that folder.
    static void ShowStatus(const QString& status, const QString& folder = {});

    // A file to send or compare and, for a bank file, the bank it goes into; none on Cancel.
    struct FileChoice {
        QString path;
        std::optional<int> bankIndex;
        std::shared_ptr<const std::vector<uint8_t>> bytes; // the file, read once
    };
    std::optional<FileChoice> ChooseFileAndBank(const QString& title, bool comparing);
    // The file read whole in a DeviceJob, unless its size says it is larger than any dump; none
    // after telling why it cannot be sent (or compared).
    std::shared_ptr<const std::vector<uint8_t>> ReadFileOrTell(const QString& path, bool comparing);
    // The file (its bytes when read already) compared with the unit where it would go, in a
    // DeviceJob.
    CompareOutcome CompareInJob(const QString& path, const QString& port,
                                std::optional<int> bankIndex,
                                std::optional<int> presetNumber = std::nullopt,
                                std::shared_ptr<const std::vector<uint8_t>> bytes = nullptr);
    // Where a single preset goes: the edit buffer (the default) or a slot chosen by bank and
    // number; none on Cancel.
    std::optional<int> ChoosePresetPlace(uint8_t model);
    // How to reach the unit on `port` with this session's timings: what every request holds.
    UnitReach ReachFor(const QString& port) const;
    // A send of the file to the port, with this session's timings.
    SendRequest SendRequestFor(const QString& path, const QString& port,
                               std::optional<int> bankIndex, std::optional<int> presetNumber) const;
    // The send as asked (only what differs, all, or without keeping) in a DeviceJob, told.
    DeviceOutcome RunSend(const SendRequest& request);
    // A send to the edit buffer, which reads nothing back: a file of the XL refused by an XL+ (or
    // the other way) is sent again converted if the user says so; none when not.
    std::optional<DeviceOutcome> RunSendToEditBuffer(SendRequest request);
    // The restore as asked in a DeviceJob, told.
    DeviceOutcome RunRestore(const RestoreRequest& request);
    // How a send (or a restore) goes once the user has seen what it would change.
    struct SendWay {
        bool keepOverwritten = true;
        bool sendAll = false;
    };
    // The comparison's failure told, or its preview shown and answered; none when nothing is to
    // be sent.
    // cabsToCompare: the user cabs a restore's folder holds, compared and sent after its banks.
    std::optional<SendWay> ChooseAfterPreview(const CompareOutcome& compared, const QString& path,
                                              int cabsToCompare = 0);
    // A comparison that could not read the unit's bank told; whether the send is to go without
    // keeping what it overwrites, asked a second time.
    bool SendWithoutBackupChosen(const DeviceOutcome& failure);

    // A cab file (DeviceCabCommands.cpp): the place chosen, what that user cab holds now shown
    // by name, then the send in a DeviceJob, told with the folder the old cab is kept in.
    void SendCabFile(const QString& path, std::span<const uint8_t> bytes);
    // The user cab, scratchpad or current cab slot the cab goes to, its header's proposed; none
    // on Cancel.
    static std::optional<sysex::t_cab_place> ChooseCabPlace(uint8_t model,
                                                            const sysex::t_cab_place& proposed);
    // Whether the cab is to go: the name of what the user cab holds read first (a scratchpad and
    // the current cab slot hold nothing to read); none when not. Yes: keep what it overwrites.
    std::optional<bool> ConfirmCabSend(const sysex::t_cab_place& place, const QString& name,
                                       const QString& port);

    // Whether Qt's folder chooser can open the backups folder `root`; when its name is no UTF-8
    // text it cannot, and the user is told so and chooses elsewhere.
    static bool ChooserReaches(const QString& root);
    // The folder Back Up Everything... writes into, `proposed` chosen first, and whether it
    // takes every user cab too (a check box of the chooser, off at first); none on Cancel.
    static std::optional<QString> ChooseBackupFolder(const QString& directory,
                                                     const QString& proposed, bool& cabs);
    // The preview's summary line says how many cabs the restore compares, and sends where they
    // differ, after the banks.
    static void NoteCabsInSummary(CSendPreviewDlg& preview, int cabs);
    // A restore whose banks the unit holds already, but whose folder holds cabs: whether those
    // are to be compared and sent where they differ; none when not.
    std::optional<SendWay> CabsOnlyRestoreChosen(const QString& folder, int cabs);

    UnitPorts& m_ports;
    Timings m_timings;
    FolderOpener m_folderOpener = &DeviceCommands::OpenInFileManager;
};
