// Where Kestrune keeps what it reads off the unit before it changes it, and the backups a user
// asks for: $XDG_DATA_HOME/kestrune/backups (~/.local/share when the variable is unset), one
// folder a backup, named for when it was made. Kestrune never deletes one.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace backupfolders {

// The folder all backups go under.
QString BackupsRoot();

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

} // namespace backupfolders
