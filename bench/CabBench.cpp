// A full cab backup (every user cab, one port and one model question) against the time the fake
// unit itself spends writing the cabs it is asked for: a cab is whole when its footer comes, so
// nothing but the unit's own dump should be waited for. Once with the fake writing each cab at
// once, once with each cab flowing in pieces of 170 bytes a millisecond apart, as a unit slower
// than a pseudo-terminal would. Medians of three runs.
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
#include "unit/UnitCabs.h"

#include <QDir>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

struct BackupRun {
    double seconds = 0;
    double unitSeconds = 0; // the fake's own time writing the cabs
};

BackupRun BackUpOnce(size_t piece, std::chrono::milliseconds pause) {
    const fixtures::TempDir dir;
    fake::FakeUnitBehaviour behaviour;
    behaviour.cabs = fake::HeldCabs(100);
    behaviour.answerPiece = piece;
    behaviour.answerPiecePause = pause;
    fake::FakeUnit unit(behaviour);
    Quiet quiet;
    const QString folder = QString::fromStdString(dir.Path().string());
    const auto start = Clock::now();
    const DeviceOutcome outcome =
        UnitCabs(quiet, fixtures::MarkedAdvice())
            .BackUpCabs(folder,
                        {QString::fromStdString(unit.PortPath()), std::chrono::milliseconds(2000),
                         std::chrono::milliseconds(3000)},
                        [&folder](const QString& name) { return QDir(folder).filePath(name); });
    BackupRun run;
    run.seconds = Seconds(Clock::now() - start).count();
    if (!outcome.Succeeded() || outcome.presetsDone != 100) {
        std::fprintf(stderr, "cab backup failed: %s\n", outcome.message.toStdString().c_str());
        std::exit(1);
    }
    run.unitSeconds = Seconds(unit.AnswersWriteTime()).count();
    return run;
}

BackupRun Median(std::vector<BackupRun> runs) {
    std::sort(runs.begin(), runs.end(), [](const BackupRun& one, const BackupRun& other) {
        return one.seconds < other.seconds;
    });
    return runs[runs.size() / 2];
}

bool Report(const char* what, size_t piece, std::chrono::milliseconds pause) {
    std::vector<BackupRun> runs;
    for (int index = 0; index < 3; ++index)
        runs.push_back(BackUpOnce(piece, pause));
    const BackupRun median = Median(runs);
    const double ratio = median.seconds / median.unitSeconds;
    std::printf("%-28s %.3f s; the fake's own time to dump the cabs %.3f s: ratio %.3f\n", what,
                median.seconds, median.unitSeconds, ratio);
    return ratio <= 1.05;
}

} // namespace

int main() {
    Report("100 cabs, written at once", 0, 0ms);
    const bool met = Report("100 cabs, 170 bytes a ms", 170, 1ms);
    std::printf("goal <= 1.05 for the cabs that flow: %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
