#include "FolderScan.h"

#include "DumpFile.h"
#include "NativeName.h"
#include "NaturalNameOrder.h"
#include "sysex/DumpFormat.h"
#include "sysex/OtherDumps.h"
#include "sysex/SystemDump.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// The path of an entry that is told or walked, of exactly its length.
QString JoinPath(const QString& folder, const QString& name) {
    const bool separated = folder.endsWith(u'/');
    QString path;
    path.reserve(folder.size() + (separated ? 0 : 1) + name.size());
    path += folder;
    if (!separated)
        path += u'/';
    path += name;
    return path;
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

constexpr uint64_t kLargestDumpFile = 0xFFFFFFFFu;

// A file that was there as a regular file and could not be read: told, unlike one that is gone.
bool IsReadFailure(dumpfile::DumpFileError error) {
    return error == dumpfile::DumpFileError::CannotOpen ||
           error == dumpfile::DumpFileError::CannotRead ||
           error == dumpfile::DumpFileError::OutOfMemory;
}

// What one read from the front of a candidate gave.
struct LeadingBytes {
    std::array<uint8_t, sysex::kDumpLeadSize> bytes; // filled by the read, never zeroed
    size_t count = 0;
    dumpfile::DumpFileError error = dumpfile::DumpFileError::None;
    int systemError = 0;

    std::span<const uint8_t> Held() const { return std::span(bytes).first(count); }
};

// Reads up to the lead's size from the front of a file that the scan looked up as a regular file
// of the given length: one open, without waiting, and one read at offset 0 (a FIFO swapped in
// since cannot be read at an offset, and nothing waits). A file that holds fewer bytes than its
// length said was cut short meanwhile, and cannot be read as it was listed.
LeadingBytes ReadLeadingBytes(const QByteArray& encodedPath, uint64_t length) {
    LeadingBytes lead;
    const int fd = ::open(encodedPath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        lead.systemError = errno;
        lead.error = lead.systemError == ENOENT ? dumpfile::DumpFileError::NotFound
                                                : dumpfile::DumpFileError::CannotOpen;
        return lead;
    }
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(length, lead.bytes.size()));
    while (lead.count < wanted) {
        const ssize_t got = ::pread(fd, lead.bytes.data() + lead.count, wanted - lead.count,
                                    static_cast<off_t>(lead.count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            lead.systemError = got < 0 ? errno : 0;
            lead.error = dumpfile::DumpFileError::CannotRead;
            break;
        }
        lead.count += static_cast<size_t>(got);
    }
    ::close(fd);
    return lead;
}

} // namespace

struct FolderScan::Entry {
    QByteArray rawName; // as the file system holds it
    QString name;       // as the program shows and opens it
    unsigned char type; // what the listing says it is; DT_UNKNOWN when it does not say
    // What the one look-up of the entry found, links followed; lookUpError is its errno. None of
    // it is set for an entry the listing already told apart.
    bool lookedUp = false;
    int lookUpError = 0;
    mode_t mode = 0;
    uint64_t length = 0;
    FileIdentity identity;
};

// The folder being walked, as it is shown and as the system holds it; its number in the store
// once a preset of it was taken.
struct FolderScan::Folder {
    const QString& path;
    const QByteArray& encoded;
    std::optional<uint32_t> number;

    QString PathOf(const Entry& entry) const { return JoinPath(path, entry.name); }
};

namespace {

// Whether the listing's type leaves it open that the entry is a folder or a candidate: a folder,
// a link, an entry of a file system that gives no type, and a regular file named .syx.
bool MayMatter(unsigned char type, const QByteArray& rawName) {
    return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN ||
           (type == DT_REG && EndsWithSyx(rawName));
}

} // namespace

bool FolderScan::Run(const QString& folder, ScannedPresets& presets,
                     std::vector<SkippedEntry>& skipped) {
    m_presets = &presets;
    m_skipped = &skipped;
    const QByteArray encoded = NativeName(folder);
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
    const int listingFd = ::dirfd(listing);
    while (const dirent* found = ::readdir(listing)) {
        const QByteArray rawName(found->d_name);
        if (rawName == "." || rawName == "..")
            continue;
        Entry& entry = entries.emplace_back();
        entry.rawName = rawName;
        entry.name = PathFromNative(rawName);
        entry.type = found->d_type;
        // Most entries of a preset folder are other files: the listing tells them without a
        // look-up. The others are looked up once, relative to the open folder.
        if (!MayMatter(entry.type, rawName))
            continue;
        entry.lookedUp = true;
        struct stat info {};
        if (::fstatat(listingFd, found->d_name, &info, 0) != 0) {
            entry.lookUpError = errno;
            continue;
        }
        entry.mode = info.st_mode;
        entry.length = static_cast<uint64_t>(info.st_size);
        entry.identity = FileIdentity::Of(info);
    }
    ::closedir(listing);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return NaturalNameLess(a.name, b.name); });
    m_services.ReportProgress({m_entriesSeen, 0, folder});
    Folder walked{folder, encodedFolder, std::nullopt};
    for (const Entry& entry : entries) {
        if (m_cancelled || (m_cancelled = m_services.CancelRequested()))
            return;
        ++m_entriesSeen;
        LookAt(walked, entry);
    }
}

// Paths are built from the folder path as it was received, so every entry starts with it.
void FolderScan::LookAt(Folder& folder, const Entry& entry) {
    if (!entry.lookedUp)
        return;
    if (entry.lookUpError != 0) {
        if (!NamesNoFile(entry.lookUpError))
            Skip(folder.PathOf(entry), qt_error_string(entry.lookUpError));
        return;
    }
    const bool isFolder = S_ISDIR(entry.mode);
    if (!isFolder && !(S_ISREG(entry.mode) && EndsWithSyx(entry.rawName)))
        return;
    const QByteArray encodedPath = JoinPath(folder.encoded, entry.rawName);
    if (isFolder) {
        if (m_walkedFolders.insert(entry.identity).second)
            Walk(folder.PathOf(entry), encodedPath);
        return;
    }
    if (m_listedPresets.insert(entry.identity).second)
        TakePresetFile(folder, entry, encodedPath);
}

// A candidate is classified and named from its leading bytes and its length; it is read whole
// only in the rare case that its first data block's name lies beyond them. Bank assembly reads
// and checks the presets taken whole.
void FolderScan::TakePresetFile(Folder& folder, const Entry& entry, const QByteArray& encodedPath) {
    const uint64_t length = entry.length;
    // Dump lengths are unsigned 32-bit: a larger file is no dump, and is never opened.
    if (length > kLargestDumpFile)
        return;
    const LeadingBytes lead = ReadLeadingBytes(encodedPath, length);
    switch (lead.error) {
    case dumpfile::DumpFileError::None:
        break;
    case dumpfile::DumpFileError::CannotOpen:
    case dumpfile::DumpFileError::CannotRead:
        if (!NamesNoFile(lead.systemError))
            Skip(folder.PathOf(entry), dumpfile::UnreadableReason(lead.error, lead.systemError));
        return;
    default: // gone meanwhile: no preset
        return;
    }
    const std::span<const uint8_t> bytes = lead.Held();
    if (sysex::ClassifyDumpContent(bytes, length) == sysex::kPresetKindSingle) {
        const sysex::DumpHeader header = *sysex::LeadingDumpHeader(bytes);
        std::string name;
        if (sysex::HoldsPresetName(header, bytes) || bytes.size() == length) {
            name = sysex::ReadPresetName(header, bytes);
        } else {
            const dumpfile::DumpFileContent whole =
                dumpfile::ReadDumpFile(AsFileSystemPath(encodedPath));
            if (whole.error != dumpfile::DumpFileError::None) {
                // As for the first read: gone, or no longer a regular file, is no preset.
                if (IsReadFailure(whole.error) && !NamesNoFile(whole.systemError))
                    Skip(folder.PathOf(entry), whole.Reason());
                return;
            }
            name = sysex::ReadPresetName(header, whole.bytes);
        }
        if (!folder.number)
            folder.number = m_presets->AddFolder(
                {folder.encoded.constData(), static_cast<size_t>(folder.encoded.size())});
        m_presets->Append(*folder.number,
                          {entry.rawName.constData(), static_cast<size_t>(entry.rawName.size())},
                          name, bytes[sysex::kModelByteOffset]);
    } else if (sysex::BeginsAsSystemDump(bytes)) {
        // The unit's system data is told only whole, so a file that begins as it is read whole.
        const dumpfile::DumpFileContent whole =
            dumpfile::ReadDumpFile(AsFileSystemPath(encodedPath));
        if (whole.error == dumpfile::DumpFileError::None)
            SkipOtherDump(folder.PathOf(entry), sysex::RecogniseOtherDump(whole.bytes));
    } else {
        SkipOtherDump(folder.PathOf(entry), sysex::RecogniseOtherDump(bytes));
    }
}

// A dump that looks like one to take, a cab above all, is told rather than passed by.
void FolderScan::SkipOtherDump(const QString& path, const sysex::t_other_dump& other) {
    if (other.kind == sysex::t_other_dump::Kind::None)
        return;
    //: %1 says what the file is: a cab dump, a first-generation bank.
    Skip(path, QCoreApplication::translate("FolderScan", "it is %1")
                   .arg(dumpfile::OtherDumpDescription(other)));
}

void FolderScan::Skip(const QString& path, const QString& reason) {
    m_skipped->push_back({path, reason});
}
