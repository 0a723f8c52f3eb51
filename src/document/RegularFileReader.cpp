#include "RegularFileReader.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

#if defined(Q_OS_UNIX)
// The path is looked up before the open, so that no device is ever opened; the opened file is
// checked again, since the path may have been replaced in between. The open does not wait, so
// a FIFO swapped in cannot hang it.
RegularFileReader::RegularFileReader(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    if (m_file.Open(fd, QIODevice::ReadOnly))
        m_size = static_cast<qint64>(info.st_size);
}
#else
RegularFileReader::RegularFileReader(const QString& path) : m_file(path) {
    if (QFileInfo(path).isFile() && m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        m_size = m_file.size();
}
#endif
