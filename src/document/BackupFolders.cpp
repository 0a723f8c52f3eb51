#include "BackupFolders.h"

#include "files/FileContentIo.h"
#include "files/SaveTarget.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace backupfolders {

QString BackupsRoot() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // untranslated: folder names, the same in every language
    return QDir(data).filePath(QStringLiteral("kestrune/backups"));
}

QString NewBackupFolder(const QDateTime& when) {
    // untranslated: sorted by date, the same in every language
    const QString name = when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QDir root(BackupsRoot());
    QString folder = root.filePath(name);
    for (int count = 2; QFileInfo(folder).exists() || QFileInfo(folder).isSymLink(); ++count)
        folder = root.filePath(name + u'-' + QString::number(count));
    return folder;
}

QString BankFileName(int bank) {
    // untranslated: the same in every language, for restore to find
    return QStringLiteral("bank-%1.syx").arg(QChar::fromLatin1(sysex::BankLetter(bank)));
}

std::optional<QString> KeepBanks(const QString& folder,
                                 const std::map<int, std::vector<uint8_t>>& banks) {
    const bool madeFolder = !QFileInfo(folder).exists();
    if (madeFolder && !QDir().mkpath(folder))
        //: %1 is a folder.
        return QCoreApplication::translate("BackupFolders", "the folder %1 could not be made")
            .arg(folder);
    QStringList written;
    FileContentIo io;
    for (const auto& [bank, bytes] : banks) {
        const QString path = QDir(folder).filePath(BankFileName(bank));
        const FileWriteResult result = SaveWhole(SaveTarget::LookAt(path, false), bytes, io);
        if (result.IsWritten()) {
            written.append(path);
            continue;
        }
        for (const QString& file : written)
            QFile::remove(file);
        if (madeFolder)
            QDir().rmdir(folder);
        //: %1 is a file, %2 why it could not be written.
        return QCoreApplication::translate("BackupFolders", "%1 could not be written: %2")
            .arg(path, result.reason);
    }
    return std::nullopt;
}

} // namespace backupfolders
