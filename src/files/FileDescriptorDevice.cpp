/*
 * Wraps an owned POSIX descriptor as an unbuffered QIODevice. readData and writeData retry a call
 * interrupted by a signal. close() and the destructor release the descriptor silently, while
 * Close() reports the system's answer.
 */
#include "FileDescriptorDevice.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

FileDescriptorDevice::~FileDescriptorDevice() {
    CloseDescriptor();
}

bool FileDescriptorDevice::Open(int fd, OpenMode mode) {
    close();
    // Any descriptor held before is released first.
    m_fd = fd;
    if (QIODevice::open(mode | QIODevice::Unbuffered))
        return true;
    // A device that fails to open still closes the descriptor it was given, so the caller never
    // has to.
    CloseDescriptor();
    return false;
}

void FileDescriptorDevice::close() {
    QIODevice::close();
    CloseDescriptor();
}

bool FileDescriptorDevice::SyncToDisk() {
    if (::fsync(m_fd) == 0)
        return true;
    setErrorString(qt_error_string(errno));
    return false;
}

bool FileDescriptorDevice::Close() {
    QIODevice::close();
    // m_fd is cleared before the call, so nothing closes the descriptor a second time.
    const int fd = std::exchange(m_fd, -1);
    // An interrupted close counts as success and is not retried.
    if (fd < 0 || ::close(fd) == 0 || errno == EINTR)
        return true;
    setErrorString(qt_error_string(errno));
    return false;
}

void FileDescriptorDevice::CloseDescriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 FileDescriptorDevice::readData(char* data, qint64 maxSize) {
    ssize_t got = 0;
    do {
        got = ::read(m_fd, data, static_cast<size_t>(maxSize));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        setErrorString(qt_error_string(errno));
    return got;
}

qint64 FileDescriptorDevice::writeData(const char* data, qint64 maxSize) {
    ssize_t put = 0;
    do {
        put = ::write(m_fd, data, static_cast<size_t>(maxSize));
    } while (put < 0 && errno == EINTR);
    if (put < 0)
        setErrorString(qt_error_string(errno));
    return put;
}
