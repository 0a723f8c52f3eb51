// A dump file read at most once, front first: its leading bytes tell its kind, name and what
// other dump it is, and the rest is read only where the whole is wanted (a bank to cut, a preset
// to check whole), on to the end of the same buffer through the same open file. Every read goes
// through the FileContentIo seam.
#pragma once

#include "RegularFileReader.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

class FileContentIo;

class DumpFileReader {
public:
    DumpFileReader(const QString& path, FileContentIo& io);
    DumpFileReader(const DumpFileReader&) = delete;
    DumpFileReader& operator=(const DumpFileReader&) = delete;

    // A regular file below 4 GiB was opened; else Reason() says why not.
    bool IsOpen() const { return m_file.IsOpen(); }
    // The file's length as opened.
    uint64_t Length() const { return static_cast<uint64_t>(m_file.Size()); }
    // Reads the leading bytes (sysex::kDumpLeadSize, or the whole of a shorter file). False, with
    // Reason(), when the file is not open or the read failed.
    bool ReadLead();
    // Reads the rest after the lead, so that Held() is the whole file. False, with Reason(), when
    // the lead was not read, no buffer of the file's length could be had, or the read failed.
    bool ReadRest();
    // The lead where it was not read yet, then the rest: Held() is the whole file.
    bool ReadWhole() { return (m_leadRead || ReadLead()) && ReadRest(); }
    // What has been read: the lead, or the whole file after ReadRest.
    std::span<const uint8_t> Held() const { return {m_bytes.get(), m_held}; }
    std::span<uint8_t> Held() { return {m_bytes.get(), m_held}; }
    bool HoldsWholeFile() const { return IsOpen() && m_held == Length(); }
    // Kind of the file (sysex::ClassifyDumpContent of the lead and the length); 0 before the lead.
    int32_t Kind() const;
    const QString& Reason() const { return m_reason; }

private:
    bool Read(size_t from, size_t to);

    RegularFileReader m_file;
    FileContentIo& m_io;
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_held = 0;
    bool m_leadRead = false;
    QString m_reason;
};
