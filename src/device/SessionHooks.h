// What a send or receive session tells its caller while it runs, and asks it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace device {

struct t_session_progress {
    size_t presetsDone = 0;
    size_t presetTotal = 0;
    int slot = 0;           // number of the preset being sent or just received
    std::string presetName; // its name, "" when it has none
};

// A receive whose input was lost asks the unit again: the attempt about to begin, of how many.
struct t_asking_again {
    std::optional<int> bank; // the bank asked for; none for the system data
    int attempt = 0;         // 2 for the first time asked again
    int attempts = 0;        // the most it is asked, the first time included
};

struct t_session_hooks {
    // Called as each preset begins (send) or ends (receive), and once when all are done.
    std::function<void(const t_session_progress&)> progress;
    // Asked between two messages and, unless stopWaiting is given, every 100 ms of a wait for
    // the unit or for a port that takes no bytes: true stops the session there.
    std::function<bool()> cancelRequested;
    // Asked instead of cancelRequested while such a wait lasts, for a caller that counts the
    // stops between messages apart from the looks of a wait.
    std::function<bool()> stopWaiting;
    // Called before a receive whose input was lost asks the unit for its dump again.
    std::function<void(const t_asking_again&)> askingAgain;
};

// What a wait of the session looks at: stopWaiting when given, else cancelRequested.
inline std::function<bool()> WaitStopOf(const t_session_hooks& hooks) {
    return hooks.stopWaiting ? hooks.stopWaiting : hooks.cancelRequested;
}

} // namespace device
