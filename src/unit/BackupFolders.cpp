#include "BackupFolders.h"

#include "files/FileContentIo.h"
#include "files/SaveTarget.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace backupfolders {

namespace {

// The data home's bytes as the system gives them: $XDG_DATA_HOME when absolute, else
// $HOME/.local/share.
QByteArray DataHomeBytes() {
    const QByteArray given = qgetenv("XDG_DATA_HOME");
    if (given.startsWith('/'))
        return given;
    return qgetenv("HOME") + QByteArrayLiteral("/.local/share");
}

} // namespace

QString BackupsRoot() {
    const QString data = QFile::decodeName(DataHomeBytes());
    // untranslated: folder names, the same in every language
    return QDir(data).filePath(QStringLiteral("kestrune/backups"));
}

std::optional<QString> BackupsRootProblem() {
    const QByteArray bytes = DataHomeBytes();
    if (QFile::encodeName(QFile::decodeName(bytes)) == bytes)
        return std::nullopt;
    //: %1 is the data folder's name as far as it can be shown.
    return QCoreApplication::translate("BackupFolders",
                                       "the data folder %1 has a name that is no UTF-8 text, so "
                                       "Kestrune cannot name it; point XDG_DATA_HOME elsewhere")
        .arg(QString::fromUtf8(bytes));
}

MadeBackupFolder MakeNewBackupFolder(const QDateTime& when) {
    MadeBackupFolder made;
    made.problem = BackupsRootProblem();
    if (made.problem)
        return made;
    const QString root = BackupsRoot();
    // The root is shared by every backup: made when missing. Each backup's own folder is not.
    if (!QDir().mkpath(root)) {
        made.problem =
            QCoreApplication::translate("BackupFolders", "the folder %1 could not be made")
                .arg(root);
        return made;
    }
    // untranslated: sorted by date, the same in every language
    const QString name = when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int count = 1;; ++count) {
        const QString folder =
            QDir(root).filePath(count == 1 ? name : name + u'-' + QString::number(count));
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0) {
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
