// Faults found while hardening that belong to the document and command-line layers, each as the
// failing case that shows it and the outcome a user should get. Disabled until the owning layer
// mends it; run them with --gtest_also_run_disabled_tests.
#include "HostileFiles.h"
#include "ScriptedServices.h"
#include "cli/CliMain.h"
#include "document/CKestruneDoc.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

Bytes Preset(const std::string& name) {
    return fixtures::MakePreset({name, 3, 32, 0});
}

// A bank whose file name is the name its first preset is extracted to, extracted into its own
// folder: the first extracted file empties the bank itself, and the user's bank is gone while
// the status text says every preset was written.
TEST(KnownFault, DISABLED_ExtractionNeverWritesOverTheBankBeingExtracted) {
    const fixtures::TempDir dir;
    const fs::path bank = dir.Path() / "000 - Lead.syx";
    const Bytes bankBytes = fixtures::Concat({Preset("Lead"), Preset("Clean")});
    fixtures::WriteFile(bank, bankBytes);
    ScriptedServices services({{}, hostile::ToQString(dir.Path()), {}, true});
    CKestruneDoc document(services);

    document.OpenPath(hostile::ToQString(bank));

    EXPECT_TRUE(fixtures::ReadFile(bank) == bankBytes)
        << "the bank is now " << fs::file_size(bank) << " bytes instead of " << bankBytes.size();
    EXPECT_EQ(fixtures::ReadFile(dir.Path() / "001 - Clean.syx"), Preset("Clean"));
}

// Every write to it fails, as standard output redirected to a full disk does.
class FullDiskBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// `kestrune-cli list DIR > order.txt` on a full disk: the order file is empty or cut short, and
// the command still exits 0, so a script goes on with a wrong order.
TEST(KnownFault, DISABLED_ListFailsWhenItsOutputCannotBeWritten) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "Good.syx", Preset("Good"));
    FullDiskBuffer full;
    std::ostream out(&full);
    std::ostringstream err;

    const ExitCode exit = RunCli({"list", dir.Path().string()}, out, err);

    EXPECT_EQ(exit, ExitCode::Failure);
    EXPECT_FALSE(err.str().empty());
}

// A preset file whose name is not valid UTF-8 (a name copied from an old Windows machine, say)
// is dropped from the scan without a word: the name does not survive the round trip through
// the path text, the file cannot be classified under the altered name, and the bank silently
// lacks it.
TEST(KnownFault, DISABLED_ScanKeepsPresetsWhoseNamesAreNotUtf8) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "Good.syx", Preset("Good"));
    fixtures::WriteFile(dir.Path() / "Latin1 \xE9t\xE9.syx", Preset("Ete"));
    ScriptedServices services({{}, {}, {}, true});
    CKestruneDoc document(services);

    document.ScanFolder(hostile::ToQString(dir.Path()));

    EXPECT_EQ(document.PresetPaths().size(), 2);
}

// A FIFO chosen as the bank's file (the save dialog shows it like a file) with no program
// reading from it: opening it for writing waits for a reader without end, and the window stops
// answering. The save should fail with a message instead.
TEST(KnownFault, DISABLED_SaveToAFifoThatNobodyReadsDoesNotHang) {
    const fixtures::TempDir dir;
    fs::create_directory(dir.Path() / "presets");
    fixtures::WriteFile(dir.Path() / "presets" / "Good.syx", Preset("Good"));
    const fs::path fifo = dir.Path() / "sink.syx";
    hostile::MakeFifo(fifo);
    std::signal(SIGPIPE, SIG_IGN);
    auto save = std::async(std::launch::async, [&] {
        ScriptedServices services({hostile::ToQString(fifo), {}, {}, true});
        CKestruneDoc document(services);
        return document.OpenPath(hostile::ToQString(dir.Path() / "presets"));
    });

    const bool finished = save.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!finished) {
        // A reader that leaves at once lets the blocked open through; the write then fails.
        ::close(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    }
    EXPECT_FALSE(save.get());
    EXPECT_TRUE(finished) << "the save waited for a reader of the FIFO";
}

} // namespace
