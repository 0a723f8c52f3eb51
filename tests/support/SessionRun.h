// One send or receive session run against a fake unit: its outcome, what the fake received and
// the progress the session reported.
#pragma once

#include "device/MidiTransport.h"
#include "device/SessionHooks.h"
#include "support/FakeUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace fake {

template <typename Outcome> struct SessionRun {
    Outcome outcome;
    std::vector<Bytes> received;
    std::vector<device::t_session_progress> progress;
};

// Opens the fake's port and hands it to `run` with hooks that record the progress and ask to
// cancel from the given check between messages on (counted from 0; never without one); a wait
// that lasts stops once that count is reached. With a `settle`, the fake takes all that was
// written before it stops (waited for up to 10 s or `settle`, whichever is longer): a send's last
// bytes. Without, it stops at once, as it must where a receive left it writing a dump nobody
// reads.
template <typename Outcome, typename Run>
SessionRun<Outcome> RunSession(const FakeUnitBehaviour& behaviour,
                               std::optional<size_t> cancelFromCheck, Run run,
                               std::chrono::milliseconds settle = std::chrono::milliseconds(0)) {
    SessionRun<Outcome> result;
    FakeUnit unit(behaviour);
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    EXPECT_EQ(opened.error, device::PortOpenError::None);
    size_t asked = 0;
    device::t_session_hooks hooks;
    hooks.progress = [&](const device::t_session_progress& progress) {
        result.progress.push_back(progress);
    };
    hooks.cancelRequested = [&] { return cancelFromCheck && asked++ >= *cancelFromCheck; };
    // A wait that lasts stops once the count has come to the check, without counting itself: a
    // reply slowed by a loaded machine never moves where a count-based stop falls.
    hooks.stopWaiting = [&] { return cancelFromCheck && asked >= *cancelFromCheck; };
    result.outcome = run(opened.port, hooks);
    if (settle.count() > 0) {
        EXPECT_TRUE(unit.WaitUntilAllTaken(std::max(settle, std::chrono::milliseconds(10000))));
    }
    unit.Stop();
    result.received = unit.Received();
    return result;
}

} // namespace fake
