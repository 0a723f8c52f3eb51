// In-process figures of the two jobs against the floor: building a bank of 128 presets from a
// folder, and extracting a 128-preset bank into 128 files, each through exactly the workflow
// code the desktop app runs, next to plain POSIX loops that move the same bytes.
#include "BenchData.h"
#include "FloorIo.h"
#include "document/CKestruneDoc.h"
#include "files/FileContentIo.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"
#include "sysex/DumpFormat.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixtures::ToQString;
using Replace = ScriptedUiServices::Replace;

constexpr size_t kBankBytes = 128 * 6487;

std::vector<fs::path> SortedFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every run writes into a place that does not exist yet, as a first save or extraction does:
// replacing files by truncation would make the file system flush them on close, and time the
// disk rather than the code.
void ClearBetweenRuns(benchmark::State& state, const fs::path& target, bool asFolder) {
    state.PauseTiming();
    fs::remove_all(target);
    if (asFolder)
        fs::create_directory(target);
    state.ResumeTiming();
}

// Scan, the Reorder dialog's OK, assembly, and the atomic save.
void BM_BuildBank(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WritePresetFolder(dir.Path() / "presets");
    const QString folder = ToQString(dir.Path() / "presets");
    const ScriptedUiServices::StandingAnswers answers{
        .saveFile = ToQString(dir.Path() / "bank.syx"), .buildEmptyBank = true};
    for (auto _ : state) {
        ClearBetweenRuns(state, dir.Path() / "bank.syx", false);
        ScriptedUiServices services(answers, Replace::Always);
        CKestruneDoc document(services, services);
        if (!document.OpenPath(folder).Succeeded())
            state.SkipWithError("the bank was not built");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBankBytes));
}

// Assembly alone: the 128 presets read and joined, the scan done once beforehand, no save.
void BM_BuildBankAssemblyOnly(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WritePresetFolder(dir.Path() / "presets");
    ScriptedUiServices services({.buildEmptyBank = true}, Replace::Always);
    CKestruneDoc document(services, services);
    document.ScanFolder(ToQString(dir.Path() / "presets"));
    for (auto _ : state) {
        std::vector<uint8_t> bank;
        if (!document.BuildBank(bank))
            state.SkipWithError("the bank was not built");
        benchmark::DoNotOptimize(bank.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBankBytes));
}

// The scan alone, of the same folder: each candidate read once to learn its kind.
void BM_BuildScanOnly(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WritePresetFolder(dir.Path() / "presets");
    const QString folder = ToQString(dir.Path() / "presets");
    ScriptedUiServices services({.buildEmptyBank = true}, Replace::Always);
    for (auto _ : state) {
        CKestruneDoc document(services, services);
        document.ScanFolder(folder);
        benchmark::DoNotOptimize(document.PresetPaths().size());
    }
}

// What every build floor does first: each preset read once, into one buffer of the bank's length.
std::vector<uint8_t> ReadIntoOneBuffer(const std::vector<fs::path>& presets) {
    std::vector<uint8_t> bank;
    bank.reserve(kBankBytes);
    for (const fs::path& preset : presets)
        floorio::AppendWholeFile(preset, bank);
    return bank;
}

// The floor of assembly: the same 128 files read once each into one buffer of the bank's length.
void BM_BuildFloorReadOnly(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WritePresetFolder(dir.Path() / "presets");
    const std::vector<fs::path> presets = SortedFiles(dir.Path() / "presets");
    for (auto _ : state) {
        const std::vector<uint8_t> bank = ReadIntoOneBuffer(presets);
        benchmark::DoNotOptimize(bank.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBankBytes));
}

// The floor: the same 128 files read once each into one buffer of the bank's length, one file
// written.
void BM_BuildFloor(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WritePresetFolder(dir.Path() / "presets");
    const std::vector<fs::path> presets = SortedFiles(dir.Path() / "presets");
    for (auto _ : state) {
        ClearBetweenRuns(state, dir.Path() / "bank.syx", false);
        const std::vector<uint8_t> bank = ReadIntoOneBuffer(presets);
        floorio::WriteWholeFile(dir.Path() / "bank.syx", bank);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBankBytes));
}

// The floor of a save that can never lose the old bank: temporary file, flush, rename.
void BM_BuildFloorDurable(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WritePresetFolder(dir.Path() / "presets");
    const std::vector<fs::path> presets = SortedFiles(dir.Path() / "presets");
    for (auto _ : state) {
        ClearBetweenRuns(state, dir.Path() / "bank.syx", false);
        const std::vector<uint8_t> bank = ReadIntoOneBuffer(presets);
        floorio::ReplaceDurably(dir.Path() / "bank.syx", bank);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBankBytes));
}

// Classification, reading, cutting, naming and 128 files written.
void BM_ExtractBank(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WriteBank(dir.Path() / "bank.syx");
    fs::create_directory(dir.Path() / "out");
    const QString bank = ToQString(dir.Path() / "bank.syx");
    const ScriptedUiServices::StandingAnswers answers{.folder = ToQString(dir.Path() / "out"),
                                                      .buildEmptyBank = true};
    for (auto _ : state) {
        ClearBetweenRuns(state, dir.Path() / "out", true);
        ScriptedUiServices services(answers, Replace::Always);
        CKestruneDoc document(services, services);
        if (!document.OpenPath(bank).Succeeded())
            state.SkipWithError("the bank was not extracted");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBankBytes));
}

// The floor: the same 128 byte ranges, already in memory, written to the same 128 names.
void BM_ExtractFloor(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WriteBank(dir.Path() / "bank.syx");
    fs::create_directory(dir.Path() / "out");
    std::vector<uint8_t> bank;
    floorio::AppendWholeFile(dir.Path() / "bank.syx", bank);
    const std::vector<sysex::t_preset> presets = sysex::CutBank(bank);
    std::vector<fs::path> targets;
    for (size_t i = 0; i < presets.size(); ++i) {
        std::string number = std::to_string(i);
        number.insert(0, 3 - std::min<size_t>(3, number.size()), '0');
        targets.push_back(dir.Path() / "out" / (number + " - " + presets[i].presetName + ".syx"));
    }
    for (auto _ : state) {
        ClearBetweenRuns(state, dir.Path() / "out", true);
        for (size_t i = 0; i < presets.size(); ++i)
            floorio::WriteWholeFile(targets[i], presets[i].Bytes());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBankBytes));
}

// The floor with the bank read from its file first, as any extraction must.
void BM_ExtractFloorWithRead(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WriteBank(dir.Path() / "bank.syx");
    fs::create_directory(dir.Path() / "out");
    for (auto _ : state) {
        ClearBetweenRuns(state, dir.Path() / "out", true);
        std::vector<uint8_t> bank;
        bank.reserve(kBankBytes);
        floorio::AppendWholeFile(dir.Path() / "bank.syx", bank);
        const std::vector<sysex::t_preset> presets = sysex::CutBank(bank);
        for (size_t i = 0; i < presets.size(); ++i)
            floorio::WriteWholeFile(dir.Path() / "out" / (std::to_string(i) + ".syx"),
                                    presets[i].Bytes());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBankBytes));
}

// What reading the 128 presets through QFile costs, buffered as bank assembly opens them and
// unbuffered: the buffered read goes through a fresh 16 KiB ring buffer for every file.
void BM_ReadPresetsThroughQFile(benchmark::State& state) {
    const fixtures::TempDir dir;
    benchdata::WritePresetFolder(dir.Path() / "presets");
    std::vector<QString> presets;
    for (const fs::path& preset : SortedFiles(dir.Path() / "presets"))
        presets.push_back(ToQString(preset));
    const QIODevice::OpenMode mode =
        state.range(0) != 0 ? QIODevice::ReadOnly | QIODevice::Unbuffered : QIODevice::ReadOnly;
    FileContentIo io;
    for (auto _ : state) {
        for (const QString& preset : presets) {
            QFile file(preset);
            file.open(mode);
            std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
            QString reason;
            io.ReadAll(file, bytes, reason);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetLabel(state.range(0) != 0 ? "unbuffered" : "buffered");
}

} // namespace

BENCHMARK(BM_ReadPresetsThroughQFile)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBank)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScanOnly)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBankAssemblyOnly)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFloorReadOnly)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFloorDurable)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractBank)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractFloorWithRead)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
