#include "RegularFileReader.h"

#include <QCoreApplication>

#include "DumpFile.h"
#include "FileSystemPath.h"

namespace {

QString ReasonOf(const dumpfile::OpenedDumpFile& opened) {
    if (opened.SystemError() != 0)
        return qt_error_string(opened.SystemError());
    switch (opened.Error()) {
    case dumpfile::DumpFileError::Directory:
        return QCoreApplication::translate("RegularFileReader", "it is a folder");
    case dumpfile::DumpFileError::NotRegularFile:
        return QCoreApplication::translate("RegularFileReader", "it is not a regular file");
    case dumpfile::DumpFileError::TooLarge:
        return QCoreApplication::translate("RegularFileReader", "it is 4 GiB or larger");
    default:
        return QCoreApplication::translate("RegularFileReader", "it cannot be opened");
    }
}

} // namespace

// Never a FIFO or device, checked again once opened, and not waiting.
RegularFileReader::RegularFileReader(const QString& path) {
    dumpfile::OpenedDumpFile opened = dumpfile::OpenDumpFile(FileSystemPath(path));
    if (!opened.IsOpen()) {
        m_reason = ReasonOf(opened);
        return;
    }
    const auto size = static_cast<qint64>(opened.Size());
    if (m_file.Open(opened.Release(), QIODevice::ReadOnly))
        m_size = size;
    else
        m_reason = m_file.errorString();
}
