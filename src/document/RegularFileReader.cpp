#include "RegularFileReader.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include "FileSystemPath.h"
#include "sysex/DumpFile.h"
#else
#include <QFileInfo>
#endif

#if defined(Q_OS_UNIX)
// The byte layer's open: never a FIFO or device, checked again once opened, and not waiting.
RegularFileReader::RegularFileReader(const QString& path) {
    sysex::OpenedDumpFile opened = sysex::OpenDumpFile(FileSystemPath(path));
    if (!opened.IsOpen())
        return;
    const auto size = static_cast<qint64>(opened.Size());
    if (m_file.Open(opened.Release(), QIODevice::ReadOnly))
        m_size = size;
}
#else
RegularFileReader::RegularFileReader(const QString& path) : m_file(path) {
    if (QFileInfo(path).isFile() && m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        m_size = m_file.size();
}
#endif
