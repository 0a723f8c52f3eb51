// The text a path is held in gives the bytes it names back, also where they are no UTF-8 text;
// and what stands under a path, looked at by those bytes.
#include "files/NativeName.h"
#include "files/PathEntry.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>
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
    QByteArray bytes; // as the system gives them
    bool text;        // valid UTF-8: held as its text, as Qt would hold it
};

// Every name gives its own bytes back through its text, whether it is UTF-8 text or not.
TEST(NativeNameTest, EveryNameGivesItsOwnBytesBack) {
    // clang-format off
    const NameCase cases[] = {
        {"Ascii",            "/in/Lead 1.syx",           true},
        {"Utf8",             "/in/Clé \xE2\x9C\x93 \xF0\x9F\x8E\xB8", true},
        {"Latin1",           "/in/\xE9t\xE9.syx",         false},
        {"StrayContinuation","/in/\x80\xBF",              false},
        {"Overlong",         "/in/\xC0\xAF",              false},
        {"EncodedSurrogate", "/in/\xED\xA0\x80",          false},
        {"PastUnicode",      "/in/\xF4\x90\x80\x80",      false},
        {"CutShort",         "/in/\xE2\x82",              false},
        {"TextAroundBytes",  "\xFF/Cl\xC3\xA9/\xFEx",      false},
    };
    // clang-format on
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = PathFromNative(c.bytes);
        EXPECT_EQ(NativeName(text), c.bytes);
        EXPECT_EQ(QtSpells(text), c.text);
        if (c.text) {
            EXPECT_EQ(text, QFile::decodeName(c.bytes));
        }
    }
}

// Two names that differ only in bytes that are no text stay two texts; Qt would mend both into
// one (U+FFFD for each such byte).
TEST(NativeNameTest, NamesThatDifferOnlyInBytesThatAreNoTextStayTwo) {
    EXPECT_NE(PathFromNative("/in/\xE9.syx"), PathFromNative("/in/\xE8.syx"));
    EXPECT_EQ(QFile::decodeName("/in/\xE9.syx"), QFile::decodeName("/in/\xE8.syx"));
    // Text around an escaped byte is text: the folders and the extension read as they are.
    EXPECT_TRUE(PathFromNative("/Clé/\xE9.syx").startsWith(QStringLiteral("/Clé/")));
    EXPECT_TRUE(PathFromNative("/Clé/\xE9.syx").endsWith(QStringLiteral(".syx")));
}

// A file URL carries a path's own bytes both ways: what a file manager drops names the file on
// disk, and a folder offered to it is the folder Kestrune wrote.
TEST(NativeNameTest, AFileUrlCarriesThePathsOwnBytes) {
    // clang-format off
    const struct {
        const char* name;
        QByteArray url;
        QByteArray bytes;
    } cases[] = {
        {"Text",      "file:///in/Cl%C3%A9%20x.syx", "/in/Cl\xC3\xA9 x.syx"},
        {"Latin1",    "file:///in/2%20Caf%E9.syx",   "/in/2 Caf\xE9.syx"},
        {"WithHost",  "file://localhost/in/%E9",     "/in/\xE9"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOfLocalFileUrl(QUrl::fromEncoded(c.url));
        EXPECT_EQ(NativeName(path), c.bytes);
        EXPECT_EQ(NativeName(PathOfLocalFileUrl(LocalFileUrl(path))), c.bytes);
    }
    EXPECT_EQ(PathOfLocalFileUrl(QUrl(QStringLiteral("https://example.org/a.syx"))), QString());
}

TEST(NativeNameTest, TheDataHomeIsNamedAsTheSystemGivesIt) {
    // clang-format off
    const struct {
        const char* name;
        QByteArray dataHome;
        QByteArray expected;
    } cases[] = {
        {"Absolute",        "/x/nu\xE9",   "/x/nu\xE9"},
        {"TrailingSlashes", "/x/nu\xE9//", "/x/nu\xE9"},
        // A relative value is no data home: $HOME/.local/share is.
        {"RelativeIgnored", "nu\xE9",      "/h\xE9/.local/share"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedHomes homes(c.dataHome, "/h\xE9");
        EXPECT_EQ(DataHomeBytes(), c.expected);
        EXPECT_EQ(NativeName(DataHome() + QStringLiteral("/kestrune")), c.expected + "/kestrune");
    }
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
                          {true, false, true, false, true}},
        {"Folder",        [](const fs::path& d) { fs::create_directory(d / "it"); },
                          {true, false, true, true, false}},
        {"LinkToFolder",  [](const fs::path& d) { fs::create_directory(d / "f");
                                                  fs::create_directory_symlink("f", d / "it"); },
                          {true, true, true, true, false}},
        {"DanglingLink",  [](const fs::path& d) { fs::create_symlink("gone", d / "it"); },
                          {true, true, false, false, false}},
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
        EXPECT_EQ(entry.resolves, c.expected.resolves);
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
