/*
 * Turns the command line's path operands into absolute paths and checks them before a workflow
 * uses them. Each check that fails returns no value and writes a translated message into problem
 * for the caller to report.
 */
#include "CliPaths.h"

#include "files/PathEntry.h"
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
    // The trailing slash is tested on the path as typed, because the absolute form drops it.
    // "out/" with no folder named out is refused; with such a folder, that folder's path is
    // returned.
    if (given.endsWith(u'/') && !PathEntry::At(path).folder) {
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
    // "bank" becomes "bank.syx", while "bank.syx" is kept. A name without a suffix that already
    // exists is also kept unchanged.
    if (!QFileInfo(path).suffix().isEmpty() || PathEntry::At(path).present)
        return path;
    return path + QStringLiteral(".syx");
}

std::optional<QString> FolderOperand(const QStringList& operands, QString& problem) {
    if (operands.size() != 1) {
        problem = QCoreApplication::translate("CliPaths", "expected exactly one FOLDER");
        return std::nullopt;
    }
    const QString folder = AbsolutePath(operands.front());
    // A missing path fails here just as a file does.
    if (!PathEntry::At(folder).folder) {
        problem =
            QCoreApplication::translate("CliPaths", "%1 is not a folder").arg(operands.front());
        return std::nullopt;
    }
    return folder;
}

std::optional<int> BankLetterIndex(const QString& letter) {
    if (letter.size() != 1)
        return std::nullopt;
    // Only a single character is looked up, upper-cased first, so "b" and "B" give the same index.
    return sysex::BankIndexOfLetter(letter.front().toUpper().toLatin1());
}
