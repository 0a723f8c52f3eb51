/*
 * Checks the dump-file reader and classifier against real files in temporary folders.
 * ClassifyDumpFile gives an integer kind for a file's content. ReadDumpFile and ReadDumpFileUpTo
 * return the bytes together with a DumpFileError. Table-driven tests write one file per row, named
 * after the row, and SCOPED_TRACE labels each failure with that name. Very large sizes come from
 * resize_file, which leaves a sparse file, and a test skips where the file system refuses one.
 */
#include "files/DumpFile.h"
#include "files/FileContentIo.h"
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/EmptyPreset.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using dumpfile::DumpFileError;
using fixtures::Bytes;
using fixtures::StartingWith;

// The first byte of every dump built below.
constexpr uint8_t F0 = 0xF0;

// One classifier row: the file's bytes and the kind ClassifyDumpFile must return for them.
struct FileCase {
    const char* name;
    Bytes content;
    int32_t kind;
};

// Gives length bytes whose first six are the fixed header, with model at index 4 and function at
// index 5; StartingWith fills the rest.
Bytes Dump(uint8_t model, uint8_t function, size_t length) {
    return StartingWith({F0, 0, 1, 0x74, model, function}, length);
}

// Copies the EmptyPreset range into Bytes so it can be written like any other row.
Bytes EmptyPresetBytes() {
    const auto preset = sysex::EmptyPreset();
    return {preset.begin(), preset.end()};
}

// For function 0x77, only models 3 and 6 classify as nonzero, and their kind turns on the length.
// Model 3 gives 1 at 8191 bytes and 2 at 8192. Model 6 gives 1 at 16382 and 2 at 16383. Files too
// short to hold the header, or not starting with F0, give 0.
TEST(ClassifyDumpFile, KindOfTheContentForModels3And6Only) {
    // clang-format off
    const FileCase cases[] = {
        {"empty_preset",         EmptyPresetBytes(),      1},
        {"model3_8191",          Dump(3, 0x77, 8191),     1},
        {"model3_8192",          Dump(3, 0x77, 8192),     2},
        {"model6_16382",         Dump(6, 0x77, 16382),    1},
        {"model6_16383",         Dump(6, 0x77, 16383),    2},
        {"model0_single",        Dump(0, 0x77, 6487),     0},
        {"model1_single",        Dump(1, 0x77, 6487),     0},
        {"model2_bank",          Dump(2, 0x77, 8192),     0},
        {"model4_bank",          Dump(4, 0x77, 8192),     0},
        {"function7A",           Dump(3, 0x7A, 10904),    3},
        {"function7D",           Dump(6, 0x7D, 100),      4},
        {"function78_first",     Dump(3, 0x78, 6487),     0},
        {"empty_file",           {},                      0},
        {"five_bytes",           {F0, 0, 1, 0x74, 3},     0},
        {"not_F0_00",            {'h', 'e', 'l', 'l', 'o', '\n'}, 0},
    };
    // clang-format on
    const fixtures::TempDir dir;
    for (const FileCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets its own file, so one row's content never leaks into another's.
        const fs::path file = dir.Path() / (std::string(row.name) + ".syx");
        fixtures::WriteFile(file, row.content);
        EXPECT_EQ(dumpfile::ClassifyDumpFile(file), row.kind);
    }
}

// Things at a path that are not regular files: none may be opened for reading, since reading a
// FIFO blocks and a device may never end.
class NonRegularPath : public ::testing::Test {
protected:
    // Builds one entry of each sort under the temporary folder, plus links to each. Every link
    // target except /dev/zero is built from Dir(), so the links are absolute.
    void SetUp() override {
        fixtures::WriteFile(Preset(), EmptyPresetBytes());
        fs::create_directory(Dir() / "folder.syx");
        // ASSERT here stops the whole test if no FIFO can be made; every FIFO row depends on it.
        ASSERT_EQ(::mkfifo(Fifo().c_str(), 0600), 0);
        // missing.syx is never created, so this link dangles.
        fs::create_symlink(Dir() / "missing.syx", Dir() / "dangling.syx");
        fs::create_symlink(Dir() / "folder.syx", Dir() / "to-folder.syx");
        fs::create_symlink(Fifo(), Dir() / "to-fifo.syx");
        fs::create_symlink("/dev/zero", Dir() / "to-device.syx");
        fs::create_symlink(Preset(), Dir() / "to-preset.syx");
    }
    const fs::path& Dir() const { return m_dir.Path(); }
    fs::path Preset() const { return Dir() / "preset.syx"; }
    fs::path Fifo() const { return Dir() / "fifo.syx"; }

private:
    fixtures::TempDir m_dir;
};

// Every path must come back with the stated error and no bytes, except link_to_preset. That row
// reads the empty preset through the link and classifies as kind 1, matching the empty_preset row
// above. An unread path classifies as 0.
TEST_F(NonRegularPath, ReadDumpFileSaysWhyAndNeverBlocks) {
    struct PathCase {
        const char* name;
        fs::path path;
        DumpFileError error;
    };
    // clang-format off
    const PathCase cases[] = {
        {"missing",          Dir() / "missing.syx",   DumpFileError::NotFound},
        {"dangling_link",    Dir() / "dangling.syx",  DumpFileError::NotFound},
        {"directory",        Dir() / "folder.syx",    DumpFileError::Directory},
        {"link_to_folder",   Dir() / "to-folder.syx", DumpFileError::Directory},
        {"fifo",             Fifo(),                  DumpFileError::NotRegularFile},
        {"link_to_fifo",     Dir() / "to-fifo.syx",   DumpFileError::NotRegularFile},
        {"device",           "/dev/zero",             DumpFileError::NotRegularFile},
        {"link_to_device",   Dir() / "to-device.syx", DumpFileError::NotRegularFile},
        {"link_to_preset",   Dir() / "to-preset.syx", DumpFileError::None},
    };
    // clang-format on
    for (const PathCase& row : cases) {
        SCOPED_TRACE(row.name);
        const dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(row.path);
        EXPECT_EQ(content.error, row.error);
        const bool read = row.error == DumpFileError::None;
        // A failed read must leave bytes empty, not partly filled.
        EXPECT_EQ(content.bytes.size(), read ? sysex::kEmptyPresetSize : 0u);
        EXPECT_EQ(dumpfile::ClassifyDumpFile(row.path), read ? 1 : 0);
    }
}

// 1 << 32 is 4,294,967,296 bytes. The reader must refuse this size without returning any bytes,
// and the classifier must give 0.
TEST(ReadDumpFile, FileOf4GiBIsNotRead) {
    const fixtures::TempDir dir;
    const fs::path file = dir.Path() / "huge.syx";
    fixtures::WriteFile(file, Dump(3, 0x77, 12));
    std::error_code error;
    // The error_code overload reports failure instead of throwing, which lets the test skip rather
    // than fail.
    fs::resize_file(file, uint64_t{1} << 32, error); // sparse: takes no disk space
    if (error)
        GTEST_SKIP() << "this file system cannot hold a sparse 4 GiB file: " << error.message();
    const dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(file);
    EXPECT_EQ(content.error, DumpFileError::TooLarge);
    EXPECT_TRUE(content.bytes.empty());
    EXPECT_EQ(dumpfile::ClassifyDumpFile(file), 0);
}

// A regular file comes back byte for byte with no error.
TEST(ReadDumpFile, ReadsTheWholeFile) {
    const fixtures::TempDir dir;
    const fs::path file = dir.Path() / "preset.syx";
    const Bytes preset = fixtures::MakePreset({.name = "Crunch"});
    fixtures::WriteFile(file, preset);
    const dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(file);
    EXPECT_EQ(content.error, DumpFileError::None);
    EXPECT_EQ(content.bytes, preset);
}

// Counts the reads made through it.
class CountingIo : public FileContentIo {
public:
    // Counts the call and then delegates, so a test can tell whether the reader reached the read
    // step at all.
    bool ReadAll(QIODevice& device, std::span<uint8_t> buffer, QString& reason) override {
        ++reads;
        return FileContentIo::ReadAll(device, buffer, reason);
    }
    int reads = 0;
};

// A reader that takes at most so many bytes never reads a longer file, however long: a sparse
// 3 GiB file costs neither 3 GB of memory nor the time to read it.
TEST(ReadDumpFileUpTo, AFileLongerThanAskedIsRefusedUnread) {
    // The limit given to ReadDumpFileUpTo. The rows read 6486 and 6487 bytes and refuse 6488 bytes
    // and 3 GiB.
    constexpr uint64_t kLargest = 6487;
    const fixtures::TempDir dir;
    struct LengthCase {
        const char* name;
        uint64_t length;
        bool read;
    };
    // clang-format off
    const LengthCase cases[] = {
        {"one_byte_short", kLargest - 1,         true},
        {"as_long",        kLargest,             true},
        {"one_byte_more",  kLargest + 1,         false},
        {"sparse_3_GiB",   uint64_t{3} << 30,    false},
    };
    // clang-format on
    for (const LengthCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path file = dir.Path() / (std::string(row.name) + ".syx");
        // The 12-byte dump is then grown or cut by resize_file; the extended part reads as zeros.
        fixtures::WriteFile(file, Dump(3, 0x77, 12));
        std::error_code error;
        fs::resize_file(file, row.length, error); // sparse: takes no disk space
        if (error)
            GTEST_SKIP() << "this file system cannot hold a sparse file: " << error.message();
        CountingIo io;
        const dumpfile::DumpFileContent content = dumpfile::ReadDumpFileUpTo(file, kLargest, &io);
        // A refused file must never be read: zero reads, not a read stopped early.
        EXPECT_EQ(io.reads, row.read ? 1 : 0);
        if (row.read) {
            EXPECT_EQ(content.error, DumpFileError::None);
            EXPECT_EQ(content.bytes.size(), row.length);
            EXPECT_FALSE(content.sizeRefused.has_value());
        } else {
            EXPECT_EQ(content.error, DumpFileError::TooLarge);
            EXPECT_TRUE(content.bytes.empty());
            // sizeRefused carries the file's length on refusal, and Reason() puts it in the text,
            // e.g. "it holds 6488 bytes, more than it may".
            EXPECT_EQ(content.sizeRefused, row.length);
            EXPECT_EQ(content.Reason().toStdString(),
                      "it holds " + std::to_string(row.length) + " bytes, more than it may");
        }
    }
    // What cannot be opened says so as ReadDumpFile does.
    const dumpfile::DumpFileContent missing =
        dumpfile::ReadDumpFileUpTo(dir.Path() / "missing.syx", kLargest);
    // This call omits the io argument. A missing file is NotFound, not a size refusal, so
    // sizeRefused stays empty.
    EXPECT_EQ(missing.error, DumpFileError::NotFound);
    EXPECT_FALSE(missing.sizeRefused.has_value());
}

} // namespace
