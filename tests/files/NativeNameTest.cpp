// The bytes a path is named by: a data home whose name is no UTF-8 text is named by its own
// bytes, everything else as Qt spells it; and what stands under a path, looked at by those bytes.
#include "files/NativeName.h"
#include "files/PathEntry.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <filesystem>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// XDG_DATA_HOME and HOME set while the object lives, then put back.
class ScopedHomes {
public:
    ScopedHomes(const QByteArray& data, const QByteArray& home)
        : m_data(qgetenv("XDG_DATA_HOME")), m_home(qgetenv("HOME")) {
        qputenv("XDG_DATA_HOME", data);
        qputenv("HOME", home);
    }
    ~ScopedHomes() {
        Restore("XDG_DATA_HOME", m_data);
        Restore("HOME", m_home);
    }
    ScopedHomes(const ScopedHomes&) = delete;
    ScopedHomes& operator=(const ScopedHomes&) = delete;

private:
    static void Restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_data;
    QByteArray m_home;
};

struct NameCase {
    const char* name;
    QByteArray dataHome;
    QByteArray path;     // the system's bytes, shown to Kestrune as Qt decodes them
    QByteArray expected; // the bytes it is named by
};

TEST(NativeNameTest, OnlyTheDataHomeKeepsBytesThatAreNoText) {
    const QByteArray mended = "/x/nu\xEF\xBF\xBD";
    // clang-format off
    const NameCase cases[] = {
        {"TextHome",         "/x/data",     "/x/data/kestrune",      "/x/data/kestrune"},
        {"TheHomeItself",    "/x/nu\xE9",   "/x/nu\xE9",             "/x/nu\xE9"},
        {"UnderTheHome",     "/x/nu\xE9",   "/x/nu\xE9/kestrune/b",  "/x/nu\xE9/kestrune/b"},
        {"TrailingSlashes",  "/x/nu\xE9//", "/x/nu\xE9/kestrune",    "/x/nu\xE9/kestrune"},
        // A sibling that only begins with the home's name is another folder.
        {"SiblingByPrefix",  "/x/nu\xE9",   "/x/nu\xE9more",         mended + "more"},
        {"Elsewhere",        "/x/nu\xE9",   "/y/\xE9t\xE9",          "/y/\xEF\xBF\xBDt\xEF\xBF\xBD"},
        // A relative value is no data home: $HOME/.local/share is.
        {"RelativeIgnored",  "nu\xE9",      "/h\xE9/.local/share/k", "/h\xE9/.local/share/k"},
    };
    // clang-format on
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedHomes homes(c.dataHome, "/h\xE9");
        EXPECT_EQ(NativeName(QFile::decodeName(c.path)), c.expected);
    }
}

TEST(NativeNameTest, TheDataHomeIsShownAndNamedAsTheSystemGivesIt) {
    const ScopedHomes homes("/x/nu\xE9/", "/h");
    EXPECT_EQ(DataHomeBytes(), QByteArray("/x/nu\xE9"));
    EXPECT_EQ(DataHome(), QFile::decodeName("/x/nu\xE9"));
}

struct EntryCase {
    const char* name;
    void (*make)(const fs::path&); // what stands under "it"
    PathEntry expected;
};

TEST(PathEntryTest, WhatStandsIsLookedAtByTheHomesOwnBytes) {
    // clang-format off
    const EntryCase cases[] = {
        {"Nothing",       [](const fs::path&) {},                                    {}},
        {"File",          [](const fs::path& d) { fixtures::WriteFile(d / "it", {1}); },
                          {true, false, false, true}},
        {"Folder",        [](const fs::path& d) { fs::create_directory(d / "it"); },
                          {true, false, true, false}},
        {"LinkToFolder",  [](const fs::path& d) { fs::create_directory(d / "f");
                                                  fs::create_directory_symlink("f", d / "it"); },
                          {true, true, true, false}},
        {"DanglingLink",  [](const fs::path& d) { fs::create_symlink("gone", d / "it"); },
                          {true, true, false, false}},
    };
    // clang-format on
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::TempDir dir;
        const fs::path home = dir.Path() / "nu\xE9";
        fs::create_directory(home);
        c.make(home);
        const ScopedHomes homes(QByteArray::fromStdString(home.string()), "/h");
        const PathEntry entry = PathEntry::At(DataHome() + QStringLiteral("/it"));
        EXPECT_EQ(entry.present, c.expected.present);
        EXPECT_EQ(entry.link, c.expected.link);
        EXPECT_EQ(entry.folder, c.expected.folder);
        EXPECT_EQ(entry.regular, c.expected.regular);
    }
}

// Folders made on the way are made under the home's own bytes, listed there, and removed again
// innermost first, the home itself left.
TEST(PathEntryTest, FoldersAreMadeListedAndRemovedUnderTheHome) {
    const fixtures::TempDir dir;
    const fs::path home = dir.Path() / "nu\xE9";
    ASSERT_EQ(::mkdir(home.c_str(), 0777), 0);
    const ScopedHomes homes(QByteArray::fromStdString(home.string()), "/h");

    std::vector<QByteArray> made;
    ASSERT_EQ(MakeFolders(NativeName(DataHome() + QStringLiteral("/a/b")), made), 0);
    EXPECT_TRUE(fs::is_directory(home / "a" / "b"));
    fixtures::WriteFile(home / "a" / "b" / "f.syx", {1});
    EXPECT_EQ(NamesInFolder(DataHome() + QStringLiteral("/a/b")), QStringList{"f.syx"});
    RemoveFile(DataHome() + QStringLiteral("/a/b/f.syx"));
    RemoveMadeFolders(made);
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_EQ(MakeFolders(DataHome() + QStringLiteral("/a")), 0);
    fixtures::WriteFile(home / "file", {1});
    EXPECT_EQ(MakeFolders(DataHome() + QStringLiteral("/file/x")), ENOTDIR);
    EXPECT_EQ(fs::directory_iterator(dir.Path())->path().filename(), "nu\xE9");
}

} // namespace
