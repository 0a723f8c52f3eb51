// Faults found while hardening that belong to another layer and are not mended yet, each as the
// failing case that shows it and the outcome a user should get. Disabled until the owning layer
// mends it (run them with --gtest_also_run_disabled_tests); then they move to the suites.
#include "HostileFiles.h"
#include "document/CKestruneDoc.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

Bytes Preset(const std::string& name) {
    return fixtures::MakePreset({name, 3, 32, 0});
}

// A preset file whose name is not valid UTF-8 (a name copied from an old Windows machine, say)
// is left out of the scan: the name does not survive the round trip through the path text, so
// the file could not be opened under it. The scan now tells it; building it would take paths
// carried as bytes through the preset list and the Reorder dialog.
TEST(KnownFault, DISABLED_ScanKeepsPresetsWhoseNamesAreNotUtf8) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "Good.syx", Preset("Good"));
    fixtures::WriteFile(dir.Path() / "Latin1 \xE9t\xE9.syx", Preset("Ete"));
    ScriptedUiServices services({.buildEmptyBank = true}, ScriptedUiServices::Replace::Always);
    CKestruneDoc document(services, services);

    document.ScanFolder(fixtures::ToQString(dir.Path()));

    EXPECT_EQ(document.PresetPaths().size(), 2);
}

} // namespace
