// Where Kestrune keeps what it reads off the unit before it changes it, and the backups a user
// asks for: $XDG_DATA_HOME/kestrune/backups (~/.local/share when the variable is unset), one
// folder a backup, named for when it was made. Kestrune never deletes one.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace backupfolders {

// The folder all backups go under. $XDG_DATA_HOME is taken only as an absolute path (a relative
// one is invalid by the XDG rule and ignored for $HOME/.local/share).
QString BackupsRoot();

// A folder made by this call under the backups root, named as NewBackupFolder names one; a name
// that is taken, even by a link or by another run in the same second, is never used, but skipped
// for the next free one. The folder's path, or why none could be made.
struct MadeBackupFolder {
    QString folder;
    std::optional<QString> problem;
};
MadeBackupFolder MakeNewBackupFolder(const QDateTime& when);

// A folder under the backups root named for `when` (2026-12-17-161302) that does not exist
// yet: "-2", "-3" ... follow the name when a backup of the same second is there.
QString NewBackupFolder(const QDateTime& when);

// The file a bank is kept in inside a backup folder: bank-A.syx ... bank-F.syx, the same in every
// language, so that restore finds them.
QString BankFileName(int bank);

// Writes each bank (by bank index, its whole dump) into `folder` as BankFileName, making the
// folder when it is missing; a name already taken there is never replaced. Either every bank is
// written or nothing of them is left (nor the folder, when it was made here): why, otherwise.
std::optional<QString> KeepBanks(const QString& folder,
                                 const std::map<int, std::vector<uint8_t>>& banks);

// Writes `bytes` as `name` inside `folder` (a name such as "cabs/cab-006.syx" has its folder),
// making the folders that are missing; a name already taken is never replaced. Either the file is
// written whole or nothing is left of it, nor of the folders made here: why, otherwise.
std::optional<QString> KeepFile(const QString& folder, const QString& name,
                                std::span<const uint8_t> bytes);

} // namespace backupfolders
