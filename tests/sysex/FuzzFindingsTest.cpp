// The inputs fuzzing found faults with, kept as files named after their defect in
// tests/sysex/fixtures: each is refused as it must be, and no file there goes without a row.
#include "support/Fixtures.h"
#include "sysex/PresetCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using sysex::PresetFault;

const fs::path kFindings = KESTRUNE_FUZZ_FINDINGS_DIR;

struct Finding {
    const char* file;
    PresetFault fault;
};

// clang-format off
// Renumbering writes header bytes 6, 7 and 10; a header message of another length than 12 bytes
// was renumbered into a broken message, so it must never pass as a preset.
constexpr Finding kFindingsTable[] = {
    {"header-message-16-bytes.syx", PresetFault::NoHeaderFirst},
    {"header-message-10-bytes.syx", PresetFault::NoHeaderFirst},
};
// clang-format on

TEST(FuzzFindings, EachIsRefusedWithItsFault) {
    for (const Finding& finding : kFindingsTable) {
        SCOPED_TRACE(finding.file);
        const fixtures::Bytes bytes = fixtures::ReadFile(kFindings / finding.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(sysex::CheckWholePreset(bytes, bytes[4]), finding.fault);
    }
}

TEST(FuzzFindings, EveryKeptFileHasARow) {
    std::set<std::string> listed;
    for (const Finding& finding : kFindingsTable)
        listed.insert(finding.file);
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(kFindings))
        kept.insert(entry.path().filename().string());
    EXPECT_EQ(kept, listed);
}

} // namespace
