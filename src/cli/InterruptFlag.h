// Ctrl+C while the unit is talked to or a bank is built: the first SIGINT (SIGTERM and SIGHUP
// alike) only raises a flag, which the session reads between two messages (the build between two
// presets and before its save takes the bank's name), so a message is never cut off; a second one
// ends the program as usual, once the temporary file of a save under way is removed. Installed for
// the lifetime of one object; the flag reads false when none is.
#pragma once

#include <array>
#include <csignal>

class InterruptFlag {
public:
    InterruptFlag();
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;
    ~InterruptFlag();

    // Whether SIGINT, SIGTERM or SIGHUP came while an InterruptFlag stood.
    static bool Raised();
    // As if SIGINT had come: for tests in-process.
    static void Raise();

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> m_previous{};
};
