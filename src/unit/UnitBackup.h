// Everything the unit holds, backed up in one step into a folder of its own: every bank its
// model has, bank-A.syx ..., the system data, system.syx, when asked every user cab,
// cabs/cab-001.syx ..., and unit.txt saying what it came from.
// Any part that does not come whole fails the backup and takes the parts already written with
// it, so a backup folder is always whole or gone.
#pragma once

#include "DeviceWorkflows.h"
#include "files/WorkProgress.h"

#include <QDateTime>
#include <QString>

struct BackupRequest {
    QString folder; // made when missing; one that holds anything is refused
    UnitReach reach;
    QDateTime when;    // written into unit.txt
    bool cabs = false; // also every user cab, cabs/cab-001.syx ...
};

class UnitBackup {
public:
    // What the user may do next is said in the face's words (`advice`, which outlives this).
    UnitBackup(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice)
        : m_progress(progress), m_advice(advice) {}

    // Done with path the folder; TargetExists for a folder that holds anything (nothing
    // touched); CouldNotWrite when the folder cannot be made; else how the failing part ended,
    // its message naming the part, with nothing of the backup left behind.
    DeviceOutcome BackUpEverything(const BackupRequest& request);

private:
    WorkProgress& m_progress;
    const DeviceFaultTexts::FaceAdvice& m_advice;
};
