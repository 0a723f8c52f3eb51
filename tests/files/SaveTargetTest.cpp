// The one rule for saving to a chosen path, on its own: what the name holds when it is looked
// at decides where the bytes go, for the build's save and the backup alike.
#include "files/SaveTarget.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Distinct contents show whether the new bytes landed and which file kept the old ones.
const Bytes kNew{'n', 'e', 'w'};
const Bytes kOld{'o', 'l', 'd'};

struct LinkCase {
    const char* name;
    std::function<void(const fs::path&)> make; // what stands under out/bank.syx
    fs::path written;                          // under the folder: where the new bytes are
    bool linkKept;
};

// Each row sets up out/bank.syx, looks at it with replace allowed, and saves. The bytes go
// wherever the link finally points, and the link itself stays a link. Only a plain file is written
// in place.
TEST(SaveTargetTest, LinksAreFollowedAsTheKernelFollowsThemAndStayLinks) {
    // clang-format off
    const LinkCase cases[] = {
        {"RelativeChain", [](const fs::path& d) {
             fs::create_directories(d / "real");
             fixtures::WriteFile(d / "real/bank.syx", kOld);
             // Relative targets resolve from out/: out/bank.syx points to out/middle.syx, which
             // points to ../real/bank.syx, that is real/bank.syx.
             fs::create_symlink("../real/bank.syx", d / "out/middle.syx");
             fs::create_symlink("middle.syx", d / "out/bank.syx"); },
         "real/bank.syx", true},
        {"Dangling", [](const fs::path& d) {
             fs::create_directories(d / "real");
             // The target does not exist yet; saving through the dangling link creates
             // real/new.syx.
             fs::create_symlink("../real/new.syx", d / "out/bank.syx"); },
         "real/new.syx", true},
        {"AbsoluteToFile", [](const fs::path& d) {
             fs::create_directories(d / "real");
             fixtures::WriteFile(d / "real/bank.syx", kOld);
             fs::create_symlink(d / "real/bank.syx", d / "out/bank.syx"); },
         "real/bank.syx", true},
        {"PlainFile", [](const fs::path& d) { fixtures::WriteFile(d / "out/bank.syx", kOld); },
         "out/bank.syx", false},
    };
    // clang-format on
    for (const LinkCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        // out/ must exist before make runs, since each row creates its links inside it.
        fs::create_directories(dir.Path() / "out");
        row.make(dir.Path());
        const QString path = QString::fromStdString((dir.Path() / "out/bank.syx").string());
        FileContentIo io;
        // The second argument allows replacing what stands at the path.
        const FileWriteResult result = SaveWhole(SaveTarget::LookAt(path, true), kNew, io);
        EXPECT_TRUE(result.IsWritten()) << result.reason.toStdString();
        EXPECT_EQ(fixtures::ReadFile(dir.Path() / row.written), kNew);
        EXPECT_EQ(fs::is_symlink(dir.Path() / "out/bank.syx"), row.linkKept);
    }
}

// a.syx and b.syx point at each other, so resolving either never ends. The expected reasons are
// the system's texts for ELOOP and EISDIR. A link to a folder is refused like the folder itself.
TEST(SaveTargetTest, WhatCannotTakeABankIsRefusedWithTheSystemsWords) {
    const fixtures::TempDir dir;
    fs::create_symlink("b.syx", dir.Path() / "a.syx");
    fs::create_symlink("a.syx", dir.Path() / "b.syx");
    fs::create_directories(dir.Path() / "folder");
    fs::create_symlink("folder", dir.Path() / "to-folder.syx");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"a.syx", "Too many levels of symbolic links"},
        {"folder", "Is a directory"},
        {"to-folder.syx", "Is a directory"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = QString::fromStdString((dir.Path() / row.name).string());
        FileContentIo io;
        const FileWriteResult result = SaveWhole(SaveTarget::LookAt(path, true), kNew, io);
        EXPECT_FALSE(result.IsWritten());
        EXPECT_EQ(result.reason.toStdString(), row.reason);
    }
    // The refusals change nothing: the loop link is still a link, and the folder is still empty.
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "a.syx"));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "folder"));
}

// Without replace the name is taken as free: nothing standing there is ever replaced.
TEST(SaveTargetTest, WithoutReplaceNothingStandingThereIsTouched) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "bank.syx", kOld);
    const QString path = QString::fromStdString((dir.Path() / "bank.syx").string());
    FileContentIo io;
    // With replace off, the existing bank.syx makes the save fail, and the old bytes stay.
    const FileWriteResult result = SaveWhole(SaveTarget::LookAt(path, false), kNew, io);
    EXPECT_FALSE(result.IsWritten());
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "bank.syx"), kOld);
}

// What stood there is the only thing written: a file swapped in after the look is left alone.
TEST(SaveTargetTest, AnEntrySwappedAfterTheLookIsNotWritten) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "kept.syx", kOld);
    fs::create_symlink(dir.Path() / "kept.syx", dir.Path() / "bank.syx");
    const QString path = QString::fromStdString((dir.Path() / "bank.syx").string());
    // The target records what stood at bank.syx now, a link to kept.syx. The link is replaced
    // after this look but before the save.
    const SaveTarget target = SaveTarget::LookAt(path, true);
    fixtures::WriteFile(dir.Path() / "other.syx", kOld);
    fs::remove(dir.Path() / "bank.syx");
    fs::create_symlink(dir.Path() / "other.syx", dir.Path() / "bank.syx");
    FileContentIo io;
    // The save must refuse because the entry changed. Neither kept.syx nor other.syx receives the
    // new bytes.
    EXPECT_FALSE(SaveWhole(target, kNew, io).IsWritten());
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "kept.syx"), kOld);
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "other.syx"), kOld);
}

} // namespace
