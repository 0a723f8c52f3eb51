// What keeping the unit's presets costs: a send of a bank that differs from the unit's in k of
// its 128 presets (read the bank back, keep it, send only the k), against the read of the bank
// plus k/128 of a full send; and a whole backup against the time the unit takes to dump what it
// holds. The fake unit has a memory and takes 1 ms before each reply. Medians of a few runs.
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
#include "support/UnitDumps.h"
#include "unit/DeviceWorkflows.h"
#include "unit/UnitBackup.h"

#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

class Quiet : public WorkProgress {
public:
    void ReportProgress(const ProgressReport&) override {}
    bool CancelRequested() override { return false; }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

fake::FakeUnitBehaviour Unit() {
    fake::FakeUnitBehaviour unit;
    unit.memory = fake::MadeUpMemory(3);
    unit.systemData = fake::MadeUpSystemData();
    unit.replyDelay = 1ms;
    unit.firmware = std::pair<uint8_t, uint8_t>{10, 4};
    return unit;
}

// Bank B as the made-up unit holds it, with its first k presets replaced.
fixtures::Bytes BankDifferingIn(int k) {
    std::vector<fixtures::Bytes> presets;
    for (int slot = 0; slot < 128; ++slot) {
        const std::string label = std::to_string(1000 + slot).substr(1);
        presets.push_back(
            fake::NumberedPreset((slot < k ? "New B" : "Unit B") + label, 128 + slot));
    }
    return fixtures::Concat(presets);
}

struct SendRun {
    double seconds = 0;
    double unitSeconds = 0; // what the fake spent: its reply waits and its dump
};

SendRun SendOnce(const fixtures::Bytes& bank, bool keep) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "bank.syx", bank);
    fake::FakeUnit unit(Unit());
    Quiet quiet;
    SendRequest request;
    request.file = QString::fromStdString((dir.Path() / "bank.syx").string());
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.keepOverwritten = keep;
    request.keepFolder = QString::fromStdString((dir.Path() / "kept").string());
    const auto start = Clock::now();
    const DeviceOutcome outcome =
        DeviceWorkflows(quiet, fixtures::MarkedAdvice()).SendFile(request);
    const double seconds = Seconds(Clock::now() - start).count();
    if (!outcome.Succeeded()) {
        std::fprintf(stderr, "send failed: %s\n", outcome.message.toStdString().c_str());
        std::exit(1);
    }
    return {seconds, Seconds(unit.ReplyWaitTime() + unit.AnswersWriteTime()).count()};
}

double ReadOnce() {
    fake::FakeUnit unit(Unit());
    Quiet quiet;
    ReadBanksRequest request;
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.banks = {1};
    const auto start = Clock::now();
    const BanksRead read = DeviceWorkflows(quiet, fixtures::MarkedAdvice()).ReadBanks(request);
    if (read.failure) {
        std::fprintf(stderr, "read failed: %s\n", read.failure->message.toStdString().c_str());
        std::exit(1);
    }
    return Seconds(Clock::now() - start).count();
}

} // namespace

int main() {
    std::vector<double> reads;
    for (int run = 0; run < 5; ++run)
        reads.push_back(ReadOnce());
    const double read = Median(reads);
    std::vector<double> fulls;
    for (int run = 0; run < 3; ++run)
        fulls.push_back(SendOnce(BankDifferingIn(128), false).seconds);
    const double full = Median(fulls);
    std::printf("Read bank B back          %.3f s (open, model query, 128 presets, grace)\n", read);
    std::printf("Full send, nothing kept   %.3f s (128 presets, each message awaited)\n", full);

    for (const int k : {0, 1, 3, 10, 128}) {
        std::vector<double> times;
        std::vector<double> unitTimes;
        for (int run = 0; run < 3; ++run) {
            const SendRun sent = SendOnce(BankDifferingIn(k), true);
            times.push_back(sent.seconds);
            unitTimes.push_back(sent.unitSeconds);
        }
        const double seconds = Median(times);
        const double goal = read + full * k / 128.0;
        std::printf("Kept send, k = %3d        %.3f s; read + %d/128 of a full send %.3f s: "
                    "ratio %.3f (goal <= 1.05: %s); the unit's own time %.3f s\n",
                    k, seconds, k, goal, seconds / goal, Verdict(seconds <= 1.05 * goal),
                    Median(unitTimes));
    }

    // A whole backup, the fake dumping at once and one preset each 5 ms (a slower unit): the
    // banks against the unit's own time to dump them, then the system data, whose end only a
    // silence tells.
    for (const auto pause : {0ms, 5ms}) {
        std::vector<double> backups;
        std::vector<double> banks;
        std::vector<double> dumps;
        for (int run = 0; run < 3; ++run) {
            const fixtures::TempDir dir;
            fake::FakeUnitBehaviour behaviour = Unit();
            if (pause > 0ms) {
                behaviour.answerPiece = 6487;
                behaviour.answerPiecePause = pause;
            }
            fake::FakeUnit unit(behaviour);
            // The last preset of bank C ends the banks' dumps.
            class LastBank : public Quiet {
            public:
                void ReportProgress(const ProgressReport& progress) override {
                    if (progress.done == 3 * 128)
                        lastPreset = Clock::now();
                }
                Clock::time_point lastPreset;
            } progress;
            BackupRequest request;
            request.folder = QString::fromStdString((dir.Path() / "backup").string());
            request.reach.port = QString::fromStdString(unit.PortPath());
            request.when = QDateTime::currentDateTime();
            const auto start = Clock::now();
            const DeviceOutcome outcome =
                UnitBackup(progress, fixtures::MarkedAdvice()).BackUpEverything(request);
            backups.push_back(Seconds(Clock::now() - start).count());
            banks.push_back(Seconds(progress.lastPreset - start).count());
            if (!outcome.Succeeded()) {
                std::fprintf(stderr, "backup failed: %s\n", outcome.message.toStdString().c_str());
                return 1;
            }
            dumps.push_back(Seconds(unit.AnswersWriteTime()).count());
        }
        const double backup = Median(backups);
        const double bankPart = Median(banks);
        const double dump = Median(dumps);
        // Four dumps (banks A to C, the system data), each allowed 0.3 s over the unit's time.
        const double goal = dump + 4 * 0.3;
        std::printf("Full backup, %d ms a preset  %.3f s; the unit's own time to dump it %.3f s, "
                    "goal %.3f s (+ 0.3 s a dump): %s\n"
                    "                          banks A-C: last preset of C after %.3f s; then "
                    "the system data, ended 250 ms after its 128th slot\n",
                    static_cast<int>(pause.count()), backup, dump, goal, Verdict(backup <= goal),
                    bankPart);
    }
    return 0;
}
