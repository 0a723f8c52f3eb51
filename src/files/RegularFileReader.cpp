/*
 * Opens a path through dumpfile::OpenDumpFile and hands its descriptor to m_file, keeping either
 * the size taken at the open or the reason for a failure.
 */
#include "RegularFileReader.h"

#include <QCoreApplication>

#include "DumpFile.h"
#include "FileSystemPath.h"

namespace {

QString ReasonOf(const dumpfile::OpenedDumpFile& opened) {
    return dumpfile::UnreadableReason(opened.Error(), opened.SystemError());
}

} // namespace

// Never a FIFO or device, checked again once opened, and not waiting.
RegularFileReader::RegularFileReader(const QString& path) {
    dumpfile::OpenedDumpFile opened = dumpfile::OpenDumpFile(FileSystemPath(path));
    if (!opened.IsOpen()) {
        m_reason = ReasonOf(opened);
        return;
    }
    // The size is read before Release hands the descriptor over.
    const auto size = static_cast<qint64>(opened.Size());
    if (m_file.Open(opened.Release(), QIODevice::ReadOnly))
        m_size = size;
    else
        m_reason = m_file.errorString();
}
