#include "BackupFolders.h"

#include "files/FileContentIo.h"
#include "files/NativeName.h"
#include "files/PathEntry.h"
#include "files/WholeFileWriter.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <utility>

namespace backupfolders {

namespace {

// The backups root's bytes, the data home named by its own bytes.
QByteArray RootBytes() {
    return DataHomeBytes() + QByteArrayLiteral("/kestrune/backups");
}

QString FolderNotMade(const QString& folder) {
    //: %1 is a folder.
    return QCoreApplication::translate("BackupFolders", "the folder %1 could not be made")
        .arg(folder);
}

// Writes each file (a name inside `folder`, its bytes) never over a name taken, all or none: the
// folders made on the way are removed again with the files on a failure. Why, otherwise.
std::optional<QString>
KeepFiles(const QString& folder,
          const std::vector<std::pair<QString, std::span<const uint8_t>>>& files) {
    std::vector<QByteArray> made;
    QStringList written;
    const auto undo = [&] {
        for (const QString& file : written)
            RemoveFile(file);
        RemoveMadeFolders(made);
    };
    FileContentIo io;
    const WholeFileWriter writer(io);
    for (const auto& [name, bytes] : files) {
        const QString path = QDir(folder).filePath(name);
        const QString itsFolder = QFileInfo(path).path();
        if (MakeFolders(NativeName(itsFolder), made) != 0) {
            undo();
            return FolderNotMade(itsFolder);
        }
        const FileWriteResult result =
            writer.ReplaceAtomically(path, bytes, WholeFileWriter::Existing::NeverReplace);
        if (!result.IsWritten()) {
            undo();
            //: %1 is a file, %2 why it could not be written.
            return QCoreApplication::translate("BackupFolders", "%1 could not be written: %2")
                .arg(path, result.reason);
        }
        written.append(path);
    }
    return std::nullopt;
}

} // namespace

QString BackupsRoot() {
    return PathFromNative(RootBytes());
}

MadeBackupFolder MakeNewBackupFolder(const QDateTime& when) {
    MadeBackupFolder made;
    const QString root = BackupsRoot();
    const QByteArray rootBytes = RootBytes();
    // The root is shared by every backup: made when missing, and left. Each backup's own folder
    // is made by this call alone.
    std::vector<QByteArray> madeLevels;
    if (MakeFolders(rootBytes, madeLevels) != 0) {
        made.problem = FolderNotMade(root);
        return made;
    }
    // untranslated: sorted by date, the same in every language
    const QString name = when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int count = 1;; ++count) {
        const QString leaf = count == 1 ? name : name + u'-' + QString::number(count);
        const QString folder = QDir(root).filePath(leaf);
        if (::mkdir((rootBytes + '/' + NativeName(leaf)).constData(), 0777) == 0) {
            made.folder = folder;
            return made;
        }
        if (errno != EEXIST) {
            //: %1 is a folder, %2 the system's reason.
            made.problem =
                QCoreApplication::translate("BackupFolders", "the folder %1 could not be made: %2")
                    .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return made;
        }
    }
}

QString NewBackupFolder(const QDateTime& when) {
    // untranslated: sorted by date, the same in every language
    const QString name = when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QDir root(BackupsRoot());
    // Taken, even by a dangling link: looked at by the bytes the folder will be made by.
    const auto taken = [](const QString& folder) { return PathEntry::At(folder).present; };
    QString folder = root.filePath(name);
    for (int count = 2; taken(folder); ++count)
        folder = root.filePath(name + u'-' + QString::number(count));
    return folder;
}

QString BankFileName(int bank) {
    // untranslated: the same in every language, for restore to find
    return QStringLiteral("bank-%1.syx").arg(QChar::fromLatin1(sysex::BankLetter(bank)));
}

std::optional<QString> KeepBanks(const QString& folder,
                                 const std::map<int, std::vector<uint8_t>>& banks) {
    std::vector<std::pair<QString, std::span<const uint8_t>>> files;
    for (const auto& [bank, bytes] : banks)
        files.emplace_back(BankFileName(bank), bytes);
    return KeepFiles(folder, files);
}

std::optional<QString> KeepFile(const QString& folder, const QString& name,
                                std::span<const uint8_t> bytes) {
    return KeepFiles(folder, {{name, bytes}});
}

} // namespace backupfolders
