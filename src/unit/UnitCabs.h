// The unit's user cabs (IRs): one sent to a chosen slot after the cab it overwrites was read back
// and kept, one backed up into a file, all of them into a backup folder (cabs/cab-001.syx ...),
// and a folder's cabs put back where they differ from the unit's. Every exchange runs on one
// port, the unit's model asked once (device::CabSession).
#pragma once

#include "DeviceWorkflows.h"
#include "files/WorkProgress.h"
#include "sysex/CabDump.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct CabSendRequest {
    QString file;
    UnitReach reach;
    // Where the cab goes whatever its header says; none: where its header sends it.
    std::optional<sysex::t_cab_place> place;
    // A stored cab that is overwritten is read back first and kept in keepFolder (made when
    // needed; "" for a new folder under the backups root). A scratchpad and the current cab slot
    // store nothing, so nothing is read or kept for them.
    bool keepOverwritten = true;
    bool sendAll = false; // send also when the unit holds that very cab there already
    // A cab of the XL for an XL+, or the other way, goes rewritten for the unit (its model byte
    // and check bytes); without this it is refused, naming the model it would fit.
    bool convertModel = false;
    QString keepFolder;
};

struct CabReceiveRequest {
    int cab = 1; // the user cab, from 1
    QString target;
    bool replaceExisting = false;
    UnitReach reach;
};

// What a user cab slot holds now, read back without sending anything.
struct HeldCab {
    QString name;                         // the cab's name, when it came
    std::optional<DeviceOutcome> failure; // why it did not come
    bool unitAnswered = false;            // the unit answered the model query
};

class UnitCabs {
public:
    // What the user may do next is said in the face's words (`advice`, which outlives this).
    UnitCabs(WorkProgress& progress, const DeviceFaultTexts::FaceAdvice& advice)
        : m_progress(progress), m_advice(advice) {}

    // The file checked whole before the port opens; BankNotOfModel for a cab the unit's model
    // lacks; CouldNotRead / NotADump for a file that cannot go; keepingFailed when the cab it
    // overwrites could not be read back or kept (nothing sent).
    DeviceOutcome SendCab(const CabSendRequest& request);
    // Written only when the cab came whole, atomically; an existing target only with
    // replaceExisting.
    DeviceOutcome ReceiveCab(const CabReceiveRequest& request);
    // Every user cab the unit's model has, each into `folder`/cabs/cab-NNN.syx; the name of each
    // file goes through `made` first (which gives the path written, for the caller to take away
    // when the backup fails). Progress in 128 steps for all of them, as for a bank.
    DeviceOutcome BackUpCabs(const QString& folder, const UnitReach& reach,
                             const std::function<QString(const QString&)>& made);
    // The cabs of a backup folder, each sent to the user cab its file names where the unit holds
    // another (every one with sendAll), after the unit's was kept in keepFolder/cabs. Done with
    // presetsDone the cabs sent and presetsAlreadyThere those left alone.
    DeviceOutcome RestoreCabs(const QString& folder, const UnitReach& reach, bool keepOverwritten,
                              bool sendAll, const QString& keepFolder);

    // User cab `cab` read back from the unit, for its name to be shown before a send overwrites
    // it. Nothing is sent or written.
    HeldCab ReadHeldCab(int cab, const UnitReach& reach);

    // The file begins as a cab dump (sysex::RecogniseOtherDump): a send takes it as a cab.
    static bool IsCabFile(const QString& path);
    // "cabs/cab-006.syx": where a backup folder holds user cab 6, the same in every language.
    static QString CabFileName(int cab);
    // The user cabs a backup folder holds files of, in order.
    static std::vector<int> CabsIn(const QString& folder);
    // Why a folder's cab files cannot be restored (unreadable, no whole cab), before the unit
    // hears anything; none when every one can go.
    static std::optional<DeviceOutcome> CabFilesFault(const QString& folder);

private:
    WorkProgress& m_progress;
    const DeviceFaultTexts::FaceAdvice& m_advice;
};
