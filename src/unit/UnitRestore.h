// A backup folder put back on the unit: each bank-X.syx it holds sent to its own bank, only the
// presets that differ from the unit's, after what they overwrite was kept as any send keeps it
// (all of the restore's banks in one new folder).
#pragma once

#include "DeviceWorkflows.h"
#include "UnitCompare.h"
#include "files/WorkProgress.h"

#include <QString>
#include <optional>
#include <vector>

struct RestoreRequest {
    QString folder; // a backup folder: bank-A.syx ... (system.syx is left alone)
    UnitReach reach;
    bool keepOverwritten = true;
    bool sendAll = false;
    QString keepFolder;  // "" for a new folder under the backups root
    bool system = false; // also send system.syx back, after the unit's own was kept
};

class UnitRestore {
public:
    // What the user may do next is said in the face's words (`advice`, which outlives this).
    UnitRestore(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice)
        : m_progress(progress), m_advice(advice) {}

    // Done when every bank file went (or was on the unit already); else how the first that did
    // not go ended, its message naming the bank and saying where the banks sent before it were
    // kept. CouldNotRead for a folder that holds no bank file (nor, with system, system.syx).
    DeviceOutcome RestoreBanks(const RestoreRequest& request);

    // What the restore would change: each bank file compared with the unit's bank, one after
    // another, the rows of all in bank order, or the first failure (the folder's own as the
    // restore tells it). Nothing is written to the unit.
    CompareOutcome CompareWithUnit(const RestoreRequest& request);

    // The banks a backup folder holds files of (bank-A.syx is 0), in the order they go back.
    static std::vector<int> BanksIn(const QString& folder);

private:
    // Why the folder cannot be restored at all, before any port opens; none when it can.
    static std::optional<DeviceOutcome> FolderFault(const RestoreRequest& request,
                                                    const std::vector<int>& banks);
    // Every file the restore would send, checked before the unit hears anything: each bank
    // file a dump of its bank, all of one model, and with system the system file; the first
    // that cannot go, worded as the restore tells it.
    static std::optional<DeviceOutcome> FilesFault(const RestoreRequest& request,
                                                   const std::vector<int>& banks);
    // The unit's system data kept into the keep folder (one made now when it is ""), then the
    // folder's system.syx sent.
    DeviceOutcome RestoreSystemData(const RestoreRequest& request, const QString& keepFolder);

    WorkProgress& m_progress;
    const DeviceFaultTexts::FaceAdvice& m_advice;
};
