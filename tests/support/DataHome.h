// XDG_DATA_HOME pointed into a test's own folder while the object lives, so that what Kestrune
// keeps under the backups folder lands there and never in a real home; set back (or unset) as it
// was at the end.
#pragma once

#include "support/QtPaths.h"

#include <QByteArray>
#include <QFile>
#include <filesystem>

namespace fixtures {

class ScopedDataHome {
public:
    explicit ScopedDataHome(const std::filesystem::path& folder)
        : m_before(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(ToQString(folder)));
    }
    ~ScopedDataHome() {
        if (m_before.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_before);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    QByteArray m_before;
};

} // namespace fixtures
