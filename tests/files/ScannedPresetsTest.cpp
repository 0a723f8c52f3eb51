// The store of the presets a scan found: paths kept byte for byte, copies that share it, and a
// size that stays small at tens of thousands of presets.
#include "files/ScannedPresets.h"
#include "files/NativeName.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>

namespace {

TEST(ScannedPresetsTest, GivesEachPathAsItsFolderAndLeafWereAdded) {
    struct Case {
        const char* name;
        std::string folder;
        std::string leaf;
        std::string path;
    };
    // clang-format off
    const Case kCases[] = {
        {"Plain",             "/data/in",       "Lead.syx",          "/data/in/Lead.syx"},
        {"FolderWithSlash",   "in/",            "a.syx",             "in/a.syx"},
        {"RootFolder",        "/",              "a.syx",             "/a.syx"},
        {"DotsKeptAsGiven",   "in/sub/../sub",  "1.syx",             "in/sub/../sub/1.syx"},
        {"Utf8Name",          "/d/Clé",         "Überdrive \xE2\x9C\x93.syx",
                                                "/d/Clé/Überdrive \xE2\x9C\x93.syx"},
        {"BytesThatAreNoUtf8", "/d/\xFF\xFE",   "\x80\xC3.syx",      "/d/\xFF\xFE/\x80\xC3.syx"},
    };
    // clang-format on
    ScannedPresets presets;
    for (const Case& row : kCases)
        presets.Append(presets.AddFolder(row.folder), row.leaf, row.name, 3);

    ASSERT_EQ(presets.size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_EQ(presets.EncodedPath(i).toStdString(), kCases[i].path);
        EXPECT_EQ(presets.Path(i), PathFromNative(QByteArray::fromStdString(kCases[i].path)));
        EXPECT_EQ(NativeName(presets.Path(i)), presets.EncodedPath(i));
        EXPECT_EQ(presets.StoredName(i), kCases[i].name);
    }
}

TEST(ScannedPresetsTest, KeepsEachPresetsNameAndModelBesideItsPathInOneFolder) {
    ScannedPresets presets;
    const uint32_t folder = presets.AddFolder("/in");
    presets.Append(folder, "b.syx", "Second Name", 6);
    presets.Append(folder, "a.syx", "", 7);
    presets.Append(folder, "c.syx", "A Name Of Thirty-Two Characters!", 3);

    ASSERT_EQ(presets.size(), 3u);
    const ScannedPreset first = presets[0];
    EXPECT_EQ(first.path, "/in/b.syx");
    EXPECT_EQ(first.storedName, "Second Name");
    EXPECT_EQ(first.modelByte, 6);
    EXPECT_EQ(presets[1].path, "/in/a.syx");
    EXPECT_TRUE(presets[1].storedName.isEmpty());
    EXPECT_EQ(presets.ModelByte(1), 7);
    EXPECT_EQ(presets[2].storedName, "A Name Of Thirty-Two Characters!");
    QStringList paths;
    for (const ScannedPreset& preset : presets)
        paths.append(preset.path);
    EXPECT_EQ(paths, QStringList({"/in/b.syx", "/in/a.syx", "/in/c.syx"}));
}

// The scan, the document and the Reorder request hold one store; what one adds later (a second
// scan) must not show up in a request another already holds.
TEST(ScannedPresetsTest, ACopySharesTheStoreUntilOneOfThemChanges) {
    ScannedPresets scanned;
    scanned.Append(scanned.AddFolder("/in"), "a.syx", "A", 3);
    const size_t held = scanned.HeldBytes();

    const ScannedPresets lent = scanned;
    scanned.Append(scanned.AddFolder("/more"), "b.syx", "B", 3);
    ScannedPresets cleared = lent;
    cleared.clear();

    ASSERT_EQ(lent.size(), 1u);
    EXPECT_EQ(lent.Path(0), "/in/a.syx");
    EXPECT_EQ(lent.HeldBytes(), held);
    ASSERT_EQ(scanned.size(), 2u);
    EXPECT_EQ(scanned.Path(1), "/more/b.syx");
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(lent.size(), 1u);
}

TEST(ScannedPresetsTest, APresetGivenByItsWholePathKeepsIt) {
    ScannedPresets presets;
    presets.push_back({"/in/sub/Lead.syx", "Lead", 6});
    presets.push_back({"relative.syx", "", 3});

    EXPECT_EQ(presets.Path(0), "/in/sub/Lead.syx");
    EXPECT_EQ(presets.StoredName(0), "Lead");
    EXPECT_EQ(presets.ModelByte(0), 6);
    EXPECT_EQ(presets.Path(1), "relative.syx");
}

// 20,000 presets of a nested tree (400 folders of 50, paths of about 75 bytes): the store is
// what a build keeps of each, and must stay far below a QString path a preset.
TEST(ScannedPresetsTest, HoldsTwentyThousandPresetsInUnderEightyBytesEach) {
    constexpr size_t kPresets = 20000;
    ScannedPresets presets;
    uint32_t folder = 0;
    for (size_t i = 0; i < kPresets; ++i) {
        if (i % 50 == 0)
            folder =
                presets.AddFolder("/home/player/Presets/Collection " + std::to_string(i / 1000) +
                                  "/Pack " + std::to_string(i / 50));
        presets.Append(folder, "Lead " + std::to_string(i % 50) + ".syx",
                       "Lead Tone " + std::to_string(i), 6);
    }

    ASSERT_EQ(presets.size(), kPresets);
    EXPECT_EQ(presets.Path(12345), "/home/player/Presets/Collection 12/Pack 246/Lead 45.syx");
    EXPECT_EQ(presets.StoredName(12345), "Lead Tone 12345");
    EXPECT_LT(presets.HeldBytes() / kPresets, 80u);
}

} // namespace
