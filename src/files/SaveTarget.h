// Saving a whole dump to a path the user chose (the build's save, a backup from the unit): one
// rule for what stands under the name. What stood there when the name was chosen is the only
// thing ever written through: a name that was free is taken by a new file alone, whatever
// appeared there meanwhile (a file, a link, a FIFO) left as it is; a link is followed as the
// kernel follows it (a relative link from the link's own folder) and stays a link; a device or
// FIFO is written into, and only while it is the same one; a regular file is replaced whole.
#pragma once

#include "FileContentIo.h"
#include "FileIdentity.h"
#include "WholeFileWriter.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>

class SaveTarget {
public:
    // Looks at what stands under the name now. Without replace, the name is taken as free:
    // the save then never replaces anything, whatever stands there.
    static SaveTarget LookAt(const QString& path, bool replace);

    const QString& Path() const { return m_path; }
    // Something stood under the name and may be replaced or written into.
    bool Taken() const { return m_taken; }
    // The name, links followed, is a folder: nothing can be saved there.
    bool IsFolder() const { return m_folder; }
    // The links under the name never end.
    bool IsLinkLoop() const { return m_loop; }
    // Where the bytes go: the end of the name's links, else the name itself.
    const QString& WritePath() const { return m_writePath; }
    // A device or FIFO (or a link to one) stood there: it is written into, not replaced.
    bool IntoDevice() const { return m_intoDevice; }
    // What the name named, links followed, when it was looked at.
    const FileIdentity& File() const { return m_file; }
    // The same entry (the link itself, for a link) still stands under the name and names the
    // same file as when it was looked at; for a free name, the name is still free.
    bool StandsAsBefore() const;

private:
    QString m_path;
    QString m_writePath;
    bool m_taken = false;
    bool m_folder = false;
    bool m_loop = false;
    bool m_intoDevice = false;
    FileIdentity m_entry; // the entry itself, links not followed
    FileIdentity m_file;  // what it names, links followed
};

// Writes the bytes as the target says. stopRequested (may be empty) gives the save up before the
// name is taken, leaving what stood there as it was. A folder or a loop of links fails with the
// system's words for them; so does a name that was free and was taken meanwhile.
FileWriteResult SaveWhole(const SaveTarget& target, std::span<const uint8_t> bytes,
                          FileContentIo& io, std::function<bool()> stopRequested = {});
