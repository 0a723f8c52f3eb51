#include "FolderScan.h"

#include "DumpFile.h"
#include "NaturalNameOrder.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

QString NameNotText() {
    return QCoreApplication::translate("FolderScan",
                                       "its name is not valid text in the system's encoding");
}

// The last four bytes are ".syx", with only the letters A-Z taken without case.
bool EndsWithSyx(const QByteArray& name) {
    static constexpr char kSuffix[] = ".syx";
    if (name.size() < 4)
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        char c = name[name.size() - 4 + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kSuffix[i])
            return false;
    }
    return true;
}

QString JoinPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// What a link to nothing or a loop of links is: no file, so nothing was left unread.
bool NamesNoFile(int error) {
    return error == ENOENT || error == ELOOP;
}

std::filesystem::path AsFileSystemPath(const QByteArray& encoded) {
    return std::string(encoded.constData(), static_cast<size_t>(encoded.size()));
}

} // namespace

struct FolderScan::Entry {
    QByteArray rawName; // as the file system holds it
    QString name;       // as the program shows and opens it
    unsigned char type; // what the listing says it is; DT_UNKNOWN when it does not say
};

bool FolderScan::Run(const QString& folder, std::vector<ScannedPreset>& presets,
                     std::vector<SkippedEntry>& skipped) {
    m_presets = &presets;
    m_skipped = &skipped;
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0) {
        if (!NamesNoFile(errno))
            Skip(folder, qt_error_string(errno));
        return !m_cancelled;
    }
    m_walkedFolders.insert(FileIdentity::Of(info));
    Walk(folder, encoded);
    return !m_cancelled;
}

void FolderScan::Walk(const QString& folder, const QByteArray& encodedFolder) {
    DIR* listing = ::opendir(encodedFolder.constData());
    if (listing == nullptr) {
        Skip(folder, qt_error_string(errno));
        return;
    }
    std::vector<Entry> entries;
    while (const dirent* found = ::readdir(listing)) {
        const QByteArray rawName(found->d_name);
        if (rawName == "." || rawName == "..")
            continue;
        entries.push_back({rawName, QFile::decodeName(rawName), found->d_type});
    }
    ::closedir(listing);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return NaturalNameLess(a.name, b.name); });
    m_services.ReportProgress({m_entriesSeen, 0, folder});
    for (const Entry& entry : entries) {
        if (m_cancelled || (m_cancelled = m_services.CancelRequested()))
            return;
        ++m_entriesSeen;
        LookAt(folder, encodedFolder, entry);
    }
}

// Paths are built from the folder path as it was received, so every entry starts with it.
void FolderScan::LookAt(const QString& folder, const QByteArray& encodedFolder,
                        const Entry& entry) {
    // Most entries of a preset folder are other files: the listing tells them without a look-up.
    if (entry.type == DT_REG && !EndsWithSyx(entry.rawName))
        return;
    const QString path = JoinPath(folder, entry.name);
    const QByteArray encodedPath = JoinPath(encodedFolder, entry.rawName);
    struct stat info {};
    if (::stat(encodedPath.constData(), &info) != 0) {
        if (!NamesNoFile(errno))
            Skip(path, qt_error_string(errno));
        return;
    }
    const bool isFolder = S_ISDIR(info.st_mode);
    if (!isFolder && !(S_ISREG(info.st_mode) && EndsWithSyx(entry.rawName)))
        return;
    if (QFile::encodeName(entry.name) != entry.rawName) {
        Skip(path, NameNotText());
        return;
    }
    if (isFolder) {
        if (m_walkedFolders.insert(FileIdentity::Of(info)).second)
            Walk(path, encodedPath);
        return;
    }
    if (m_listedPresets.insert(FileIdentity::Of(info)).second)
        TakePresetFile(path, encodedPath);
}

// A candidate is classified from what was read of it.
void FolderScan::TakePresetFile(const QString& path, const QByteArray& encodedPath) {
    const dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(AsFileSystemPath(encodedPath));
    switch (content.error) {
    case dumpfile::DumpFileError::None:
        if (sysex::ClassifyDumpContent(content.bytes) == sysex::kPresetKindSingle) {
            const std::optional<sysex::DumpHeader> header = sysex::LeadingDumpHeader(content.bytes);
            const std::string name =
                header ? sysex::ReadPresetName(*header, content.bytes) : std::string();
            m_presets->push_back(
                {path, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                 content.bytes[sysex::kModelByteOffset]});
        } else if (const sysex::t_other_dump other = sysex::RecogniseOtherDump(content.bytes);
                   other.kind != sysex::t_other_dump::Kind::None) {
            // A dump that looks like one to take, a cab above all, is told rather than passed by.
            //: %1 says what the file is: a cab dump, a first-generation bank.
            Skip(path, QCoreApplication::translate("FolderScan", "it is %1")
                           .arg(dumpfile::OtherDumpDescription(other)));
        }
        return;
    case dumpfile::DumpFileError::CannotOpen:
    case dumpfile::DumpFileError::CannotRead:
        if (!NamesNoFile(content.systemError))
            Skip(path, content.Reason());
        return;
    case dumpfile::DumpFileError::OutOfMemory:
        Skip(path, content.Reason());
        return;
    default: // gone, or no longer a regular file below 4 GiB: no preset
        return;
    }
}

void FolderScan::Skip(const QString& path, const QString& reason) {
    m_skipped->push_back({path, reason});
}
