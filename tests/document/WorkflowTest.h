// The fixture of the document's suites: a fresh temporary folder, the scripted services, the
// fault seam and a document wired to both, and builders for trees of preset files.
#pragma once

#include "FaultyContentIo.h"
#include "document/CKestruneDoc.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

using fixtures::Bytes;
using fixtures::ToPath;
using fixtures::ToQString;
using Shown = ScriptedUiServices::Shown;

class WorkflowTest : public ::testing::Test {
public:
    // The full path of a relative path inside the temporary folder.
    QString PathOf(const std::string& relative) const;
    // Writes the bytes there, making the folders on the way; gives the full path.
    QString Put(const std::string& relative, const Bytes& bytes);
    QString MakeFolder(const std::string& relative);
    QString MakeLink(const std::string& relative, const std::string& target);
    QString MakeFifo(const std::string& relative);
    // count presets named "Preset 0", "Preset 1", ... in files "0.syx", "1.syx", ... of the folder,
    // which the scan lists in that order; gives their paths in that order.
    QStringList PutPresets(const std::string& folder, int count);

    static Bytes Preset(const std::string& name);
    static Bytes ReadBytes(const QString& path);
    // The names in a folder, sorted, "." and ".." left out.
    static std::vector<std::string> NamesIn(const QString& folder);

protected:
    fixtures::TempDir m_temp;
    ScriptedUiServices m_ui;
    FaultyContentIo m_io;
    CKestruneDoc m_doc{m_ui, m_ui, m_io};
};
