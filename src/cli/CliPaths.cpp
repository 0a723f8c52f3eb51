#include "CliPaths.h"

#include "files/ResolvedPath.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

QString AbsolutePath(const QString& path) {
    return ResolvedPath(path);
}

std::optional<QString> OutputFilePath(const QString& given, QString& problem) {
    const QString path = AbsolutePath(given);
    if (given.endsWith(u'/') && !QFileInfo(path).isDir()) {
        //: %1 is the path as given, ending in "/".
        problem = QCoreApplication::translate(
                      "CliPaths", "%1 names a folder, and there is no such folder; nothing was "
                                  "written")
                      .arg(given);
        return std::nullopt;
    }
    return path;
}

QString WithDefaultSuffix(const QString& path) {
    const QFileInfo target(path);
    if (!target.suffix().isEmpty() || target.exists() || target.isSymLink())
        return path;
    return path + QStringLiteral(".syx");
}

std::optional<QString> FolderOperand(const QStringList& operands, QString& problem) {
    if (operands.size() != 1) {
        problem = QCoreApplication::translate("CliPaths", "expected exactly one FOLDER");
        return std::nullopt;
    }
    const QString folder = AbsolutePath(operands.front());
    if (!QFileInfo(folder).isDir()) {
        problem =
            QCoreApplication::translate("CliPaths", "%1 is not a folder").arg(operands.front());
        return std::nullopt;
    }
    return folder;
}

std::optional<int> BankLetterIndex(const QString& letter) {
    if (letter.size() != 1)
        return std::nullopt;
    return sysex::BankIndexOfLetter(letter.front().toUpper().toLatin1());
}
