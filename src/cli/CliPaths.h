// Paths of the command line as the workflows take them.
#pragma once

#include <QString>
#include <optional>

// Absolute, without a trailing separator, as a drop delivers it; ".." as the file system reads it.
QString AbsolutePath(const QString& path);

// The file that -o names, absolute. A trailing slash names a folder, never a file: given for a
// folder that does not exist, it is none, with the problem (nothing is to be written); for one
// that exists, the folder's path, which the command refuses or fills as it does any folder.
std::optional<QString> OutputFilePath(const QString& given, QString& problem);

// The save dialog's default extension: added to a name without one, unless something of exactly
// that name exists already (a device such as /dev/full is chosen, not typed).
QString WithDefaultSuffix(const QString& path);

// Only a folder may be built from or listed: any other path would run another workflow. None,
// with the problem, for anything but exactly one folder.
std::optional<QString> FolderOperand(const QStringList& operands, QString& problem);

// "A" to "F" (either case) as 0 to 5; none for anything else.
std::optional<int> BankLetterIndex(const QString& letter);
