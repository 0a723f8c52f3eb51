/*
 * Reads a dump file whole while opening only regular files. The path's type is looked up first,
 * then the descriptor opened from it is checked again with fstat. The bytes are read either
 * straight from the descriptor or through a FileContentIo. Every failure becomes a DumpFileError
 * plus an errno, which Reason and UnreadableReason turn into translated words. ReadDumpFile and
 * ReadDumpFileUpTo both go through OpenDumpFile and then ReadOpened. ClassifyDumpFile builds on
 * ReadDumpFile, and OtherDumpDescription words a refused dump of another kind.
 */
#include "DumpFile.h"

#include "FileContentIo.h"
#include "FileDescriptorDevice.h"
#include "sysex/DumpFormat.h"

#include <QCoreApplication>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dumpfile {

namespace {

// 0xFFFFFFFF is 4294967295, one byte below 4 GiB, so a file of exactly 4294967296 bytes is refused
// as TooLarge.
constexpr uint64_t kMaxDumpFileSize = 0xFFFFFFFFu;

// std::filesystem::status follows links, so a link to a folder maps to Directory and a dangling
// link to NotFound; systemError is set whenever the look-up reported an error, whatever type it
// still returns.
DumpFileError CheckPathType(const std::filesystem::path& path, int& systemError) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
        systemError = error.value();
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        return DumpFileError::None;
    case std::filesystem::file_type::not_found:
        return DumpFileError::NotFound;
    case std::filesystem::file_type::directory:
        return DumpFileError::Directory;
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::unknown:
        return DumpFileError::CannotOpen;
    default:
        return DumpFileError::NotRegularFile;
    }
}

// Checks what was really opened: the path may have been replaced since it was looked up.
DumpFileError CheckOpenedFile(int fd, size_t& size) {
    // fstat looks at the descriptor rather than the path, so these checks hold for the file
    // actually opened even if the path was swapped after CheckPathType.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return DumpFileError::CannotOpen;
    if (S_ISDIR(info.st_mode))
        return DumpFileError::Directory;
    if (!S_ISREG(info.st_mode))
        return DumpFileError::NotRegularFile;
    // An example: st_size 4294967296 is above kMaxDumpFileSize and gives TooLarge; size is only
    // set when every check passes.
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > kMaxDumpFileSize)
        return DumpFileError::TooLarge;
    size = static_cast<size_t>(info.st_size);
    return DumpFileError::None;
}

// read may return fewer bytes than asked, so this loops until the buffer is full; an empty buffer
// returns None without any read.
DumpFileError ReadAll(int fd, std::vector<uint8_t>& bytes, int& systemError) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted read is retried rather than counted as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            systemError = errno;
        // A return of 0 means the file ended before the length fstat gave (it shrank), so this is
        // CannotRead with systemError left 0.
        if (got <= 0)
            return DumpFileError::CannotRead;
        done += static_cast<size_t>(got);
    }
    return DumpFileError::None;
}

} // namespace

// The source's descriptor is set to -1 so that only one of the two objects ever closes it.
OpenedDumpFile::OpenedDumpFile(OpenedDumpFile&& other) noexcept
    : m_fd(other.m_fd), m_size(other.m_size), m_error(other.m_error),
      m_systemError(other.m_systemError) {
    other.m_fd = -1;
}

// The self-move guard keeps the descriptor from being closed and then taken; an existing
// descriptor is closed before the new one is taken so it is not leaked.
OpenedDumpFile& OpenedDumpFile::operator=(OpenedDumpFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_error = other.m_error;
        m_systemError = other.m_systemError;
    }
    return *this;
}

OpenedDumpFile::~OpenedDumpFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// After this the object holds -1 and its destructor closes nothing.
int OpenedDumpFile::Release() {
    return std::exchange(m_fd, -1);
}

OpenedDumpFile OpenDumpFile(const std::filesystem::path& path) {
    int systemError = 0;
    // A FIFO, device or folder is refused here by its type, before any open could block on it or
    // read from it without end.
    if (const DumpFileError typeError = CheckPathType(path, systemError);
        typeError != DumpFileError::None)
        return {-1, 0, typeError, systemError};
    // Non-blocking, so that a FIFO swapped in after the look-up cannot hang the open.
    OpenedDumpFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), 0,
                        DumpFileError::None);
    if (!file.IsOpen()) {
        const int error = errno;
        // ENOENT here means the file vanished between the look-up and the open, so it is reported
        // like a missing file.
        return {-1, 0, error == ENOENT ? DumpFileError::NotFound : DumpFileError::CannotOpen,
                error};
    }
    size_t size = 0;
    if (const DumpFileError openedError = CheckOpenedFile(file.Descriptor(), size);
        openedError != DumpFileError::None)
        return {-1, 0, openedError};
    // Ownership moves to the returned object, with the length as fstat saw it.
    return {file.Release(), size, DumpFileError::None};
}

// Errors with words of their own return them; CannotOpen, CannotRead and None fall through to the
// system's message when an errno exists, and to a generic sentence otherwise.
QString UnreadableReason(DumpFileError error, int systemError) {
    switch (error) {
    case DumpFileError::NotFound:
        return QCoreApplication::translate("DumpFile", "no such file");
    case DumpFileError::Directory:
        return QCoreApplication::translate("DumpFile", "it is a folder");
    case DumpFileError::NotRegularFile:
        return QCoreApplication::translate("DumpFile", "it is not a regular file");
    case DumpFileError::TooLarge:
        return QCoreApplication::translate("DumpFile", "it is too large (4 GiB or more)");
    case DumpFileError::OutOfMemory:
        return QCoreApplication::translate("DumpFile", "it is too large to hold in memory");
    case DumpFileError::CannotOpen:
    case DumpFileError::CannotRead:
    case DumpFileError::None:
        break;
    }
    if (systemError != 0)
        return qt_error_string(systemError);
    // None with no errno ends here too and gets "it cannot be read".
    return error == DumpFileError::CannotOpen
               ? QCoreApplication::translate("DumpFile", "it cannot be opened")
               : QCoreApplication::translate("DumpFile", "it cannot be read");
}

namespace {

// Where the cab's header sends it: "user cab 6", "scratchpad 2", "the current cab slot", or the
// slot byte as the header carries it when it names no place the model has.
QString CabPlace(const sysex::t_other_dump& cab) {
    using Kind = sysex::t_cab_place::Kind;
    switch (cab.place.kind) {
    case Kind::UserCab:
        //: %1 is the number of one of the unit's stored cabs (1 to 100, or 1024 on an XL+).
        return QCoreApplication::translate("DumpFile", "user cab %1").arg(cab.place.number);
    case Kind::Scratchpad:
        //: %1 is the number of a scratchpad (1 to 4), where a cab goes that is not stored.
        return QCoreApplication::translate("DumpFile", "scratchpad %1").arg(cab.place.number);
    case Kind::CurrentSlot:
        //: The cab slot the current preset has selected.
        return QCoreApplication::translate("DumpFile", "the current cab slot");
    case Kind::Unknown:
        break;
    }
    //: %1 is the cab's slot byte in hex.
    return QCoreApplication::translate("DumpFile", "slot %1")
        .arg(QString::number(cab.slot, 16).toUpper().rightJustified(2, u'0'));
}

} // namespace

QString OtherDumpDescription(const sysex::t_other_dump& other) {
    using Kind = sysex::t_other_dump::Kind;
    switch (other.kind) {
    case Kind::Cab:
        //: %1 is the cab's name, %2 where it goes ("user cab 6", "the current cab slot").
        return QCoreApplication::translate("DumpFile", "a cab (IR) dump, \"%1\" (%2)")
            .arg(QString::fromLatin1(other.name.data(), static_cast<qsizetype>(other.name.size())),
                 CabPlace(other));
    case Kind::FirstGenerationBank:
        return QCoreApplication::translate("DumpFile",
                                           "a first-generation Axe-Fx bank: not for the Axe-Fx II");
    case Kind::OtherProductPreset: {
        // The first-generation product gets its own sentence instead of a product name taken from
        // OtherProductName.
        if (other.product == sysex::OtherProduct::FirstGeneration)
            return QCoreApplication::translate(
                "DumpFile", "a preset dump of the first-generation Axe-Fx: not for the Axe-Fx II");
        const std::string_view product = sysex::OtherProductName(other.product);
        //: %1 is another product of the maker: FX8, AX8 or Axe-Fx III.
        return QCoreApplication::translate("DumpFile",
                                           "a preset dump of the %1: not for the Axe-Fx II")
            .arg(QString::fromLatin1(product.data(), static_cast<qsizetype>(product.size())));
    }
    case Kind::SystemData:
        return QCoreApplication::translate("DumpFile",
                                           "system data (global settings and blocks), 128 slots");
    case Kind::None:
        break;
    }
    return {};
}

// The io's own words come first for a failed read, then the refused byte count for TooLarge, and
// only then the generic reasons.
QString DumpFileContent::Reason() const {
    if (error == DumpFileError::CannotRead && !readFailure.isEmpty())
        return readFailure;
    if (error == DumpFileError::TooLarge && sizeRefused)
        //: %1 counts the file's bytes.
        return QCoreApplication::translate("DumpFile", "it holds %1 bytes, more than it may")
            .arg(QString::number(*sizeRefused));
    return UnreadableReason(error, systemError);
}

namespace {

DumpFileContent ReadOpened(OpenedDumpFile& file, FileContentIo* io) {
    DumpFileContent content;
    try {
        // The buffer is sized to the length fstat gave; a failed allocation is reported as
        // OutOfMemory instead of throwing.
        content.bytes.resize(static_cast<size_t>(file.Size()));
    } catch (const std::bad_alloc&) {
        content.error = DumpFileError::OutOfMemory;
        return content;
    }
    if (io == nullptr) {
        // Without an io the descriptor stays owned by `file` and is read directly.
        content.error = ReadAll(file.Descriptor(), content.bytes, content.systemError);
    } else {
        FileDescriptorDevice device;
        // With an io the descriptor is released into the device, so `file` no longer closes it.
        if (!device.Open(file.Release(), QIODevice::ReadOnly) ||
            !io->ReadAll(device, content.bytes, content.readFailure))
            content.error = DumpFileError::CannotRead;
    }
    // Clearing the bytes keeps the rule that bytes hold something only when error is None.
    if (content.error != DumpFileError::None)
        content.bytes = {};
    return content;
}

} // namespace

DumpFileContent ReadDumpFile(const std::filesystem::path& path, FileContentIo* io) {
    OpenedDumpFile file = OpenDumpFile(path);
    if (!file.IsOpen())
        return {{}, file.Error(), file.SystemError(), {}, {}};
    return ReadOpened(file, io);
}

DumpFileContent ReadDumpFileUpTo(const std::filesystem::path& path, uint64_t largest,
                                 FileContentIo* io) {
    OpenedDumpFile file = OpenDumpFile(path);
    if (!file.IsOpen())
        return {{}, file.Error(), file.SystemError(), {}, {}};
    // The length is compared before ReadOpened, so no buffer is made: with largest 1000, a
    // 1001-byte file gives TooLarge with sizeRefused 1001, while a 1000-byte file is read.
    if (file.Size() > largest) {
        DumpFileContent refused;
        refused.error = DumpFileError::TooLarge;
        refused.sizeRefused = file.Size();
        return refused;
    }
    return ReadOpened(file, io);
}

int32_t ClassifyDumpFile(const std::filesystem::path& path) {
    // This reads without an io, and any error at all maps to sysex::kPresetKindUnknown.
    const DumpFileContent content = ReadDumpFile(path);
    if (content.error != DumpFileError::None)
        return sysex::kPresetKindUnknown;
    return sysex::ClassifyDumpContent(content.bytes);
}

} // namespace dumpfile
