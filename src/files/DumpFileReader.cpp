/*
 * Reads a dump file in two stages into one buffer. ReadLead fills the front, up to the lead size,
 * and ReadRest moves that prefix into a buffer of the whole length and reads the remainder after
 * it. m_held counts the valid bytes, and ReadRest and Kind both need the lead to have been read
 * first.
 */
#include "DumpFileReader.h"

#include "DumpFile.h"
#include "FileContentIo.h"
#include "sysex/DumpFormat.h"

#include <algorithm>
#include <cstring>
#include <new>

DumpFileReader::DumpFileReader(const QString& path, FileContentIo& io) : m_file(path), m_io(io) {
    if (!m_file.IsOpen())
        m_reason = m_file.Reason();
}

bool DumpFileReader::ReadLead() {
    if (!IsOpen())
        return false;
    // A file shorter than the lead is read whole as its lead, and an empty one still gets a
    // one-byte buffer.
    const size_t lead = static_cast<size_t>(std::min<uint64_t>(Length(), sysex::kDumpLeadSize));
    // Never zeroed: the read fills it at once.
    m_bytes.reset(new uint8_t[std::max<size_t>(lead, 1)]);
    m_leadRead = Read(0, lead);
    return m_leadRead;
}

bool DumpFileReader::ReadRest() {
    if (!m_leadRead)
        return false;
    if (HoldsWholeFile())
        return true;
    const auto length = static_cast<size_t>(Length());
    std::unique_ptr<uint8_t[]> whole(new (std::nothrow) uint8_t[length]);
    if (!whole) {
        m_reason = dumpfile::UnreadableReason(dumpfile::DumpFileError::OutOfMemory, 0);
        return false;
    }
    // The lead is copied across, so only the bytes after it are read again.
    std::memcpy(whole.get(), m_bytes.get(), m_held);
    m_bytes = std::move(whole);
    // The same open file is read on from where the lead stopped, so its position already stands at
    // m_held.
    return Read(m_held, length);
}

bool DumpFileReader::Read(size_t from, size_t to) {
    if (!m_io.ReadAll(m_file.File(), std::span(m_bytes.get() + from, to - from), m_reason))
        return false;
    // m_held moves only on success, so Held() never covers bytes a failed read left unfilled.
    m_held = to;
    return true;
}

int32_t DumpFileReader::Kind() const {
    if (!m_leadRead)
        return sysex::kPresetKindUnknown;
    return sysex::ClassifyDumpContent(Held(), static_cast<size_t>(Length()));
}
