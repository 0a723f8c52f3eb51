/*
 * Moves a whole span through a QIODevice by looping, since one read or write call may move fewer
 * bytes than asked.
 */
#include "FileContentIo.h"

#include <QCoreApplication>
#include <QIODevice>

bool FileContentIo::ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason) {
    size_t done = 0;
    while (done < buffer.size()) {
        const auto wanted = static_cast<qint64>(buffer.size() - done);
        const qint64 got = device.read(reinterpret_cast<char*>(buffer.data() + done), wanted);
        // A negative count is a device error, reported in the device's own words.
        if (got < 0) {
            reason = device.errorString();
            return false;
        }
        // No bytes before the buffer is full is taken as the end of the file.
        if (got == 0) {
            reason = QCoreApplication::translate(
                "FileContentIo", "The file ended before all of its bytes were read.");
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool FileContentIo::WriteAll(QIODevice& device, std::span<const uint8_t> bytes, QString& reason) {
    size_t done = 0;
    while (done < bytes.size()) {
        const auto remaining = static_cast<qint64>(bytes.size() - done);
        const qint64 put =
            device.write(reinterpret_cast<const char*>(bytes.data() + done), remaining);
        // A write that takes nothing also fails, so the loop cannot spin without progress.
        if (put <= 0) {
            reason = device.errorString();
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}
