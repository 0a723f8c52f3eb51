#include "BackupFolders.h"

#include "files/FileContentIo.h"
#include "files/WholeFileWriter.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// The backups root's bytes, its data home's trailing separator dropped as QDir drops it.
QByteArray RootBytes() {
    QByteArray data = DataHomeBytes();
    while (data.endsWith('/'))
        data.chop(1);
    return data + QByteArrayLiteral("/kestrune/backups");
}

QString FolderNotMade(const QString& folder) {
    //: %1 is a folder.
    return QCoreApplication::translate("BackupFolders", "the folder %1 could not be made")
        .arg(folder);
}

// Makes each missing folder on the way to `path`, as mkdir -p does, and notes those it made
// (outermost first) in `made`; the error that stopped it, or 0 once `path` is a folder.
int MakeFolders(const QByteArray& path, std::vector<QByteArray>& made) {
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray level = slash < 0 ? path : path.left(slash);
        struct stat entry {};
        // A level there already is only looked at: mkdir may refuse it for want of a right.
        if (::stat(level.constData(), &entry) != 0) {
            if (::mkdir(level.constData(), 0777) == 0)
                made.push_back(level);
            else if (errno != EEXIST)
                return errno;
        }
        if (slash < 0)
            break;
    }
    struct stat folder {};
    if (::stat(path.constData(), &folder) != 0)
        return errno;
    return S_ISDIR(folder.st_mode) ? 0 : ENOTDIR;
}

// The folders MakeFolders made, removed again innermost first (each only while it is empty).
void RemoveMadeFolders(const std::vector<QByteArray>& made) {
    for (auto level = made.rbegin(); level != made.rend(); ++level)
        ::rmdir(level->constData());
}

// Writes each file (a name inside `folder`, its bytes) never over a name taken, all or none: the
// folders made on the way are removed again with the files on a failure. Why, otherwise.
std::optional<QString>
KeepFiles(const QString& folder,
          const std::vector<std::pair<QString, std::span<const uint8_t>>>& files) {
    std::vector<QByteArray> made;
    std::vector<QByteArray> written;
    const auto undo = [&] {
        for (const QByteArray& file : written)
            ::unlink(file.constData());
        RemoveMadeFolders(made);
    };
    FileContentIo io;
    const WholeFileWriter writer(io);
    for (const auto& [name, bytes] : files) {
        const QString path = QDir(folder).filePath(name);
        const QByteArray pathBytes = PathBytes(path);
        const qsizetype slash = pathBytes.lastIndexOf('/');
        if (slash > 0 && MakeFolders(pathBytes.left(slash), made) != 0) {
            undo();
            return FolderNotMade(QFileInfo(path).path());
        }
        const FileWriteResult result = writer.WriteNewNamedFile(pathBytes, bytes);
        if (!result.IsWritten()) {
            undo();
            //: %1 is a file, %2 why it could not be written.
            return QCoreApplication::translate("BackupFolders", "%1 could not be written: %2")
                .arg(path, result.reason);
        }
        written.push_back(pathBytes);
    }
    return std::nullopt;
}

} // namespace

QString BackupsRoot() {
    return QFile::decodeName(RootBytes());
}

QByteArray PathBytes(const QString& path) {
    const QString root = BackupsRoot();
    if (path == root || (path.startsWith(root) && path.at(root.size()) == u'/'))
        return RootBytes() + QFile::encodeName(path.mid(root.size()));
    return QFile::encodeName(path);
}

std::optional<QString> TextNameProblem(const QString& path) {
    if (PathBytes(path) == QFile::encodeName(path))
        return std::nullopt;
    //: %1 is the data folder's name as far as it can be shown.
    return QCoreApplication::translate("BackupFolders",
                                       "the data folder %1 has a name that is no UTF-8 text, so "
                                       "Kestrune cannot name it; point XDG_DATA_HOME elsewhere")
        .arg(QFile::decodeName(DataHomeBytes()));
}

QUrl LocalFileUrl(const QString& path) {
    const QByteArray bytes = PathBytes(path);
    if (!bytes.startsWith('/'))
        return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"),
                             QUrl::StrictMode);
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
        if (::mkdir((rootBytes + '/' + QFile::encodeName(leaf)).constData(), 0777) == 0) {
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
    const auto taken = [](const QString& folder) {
        struct stat entry {};
        return ::lstat(PathBytes(folder).constData(), &entry) == 0;
    };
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

void RemoveEmptyFolder(const QString& folder) {
    ::rmdir(PathBytes(folder).constData());
}

} // namespace backupfolders
