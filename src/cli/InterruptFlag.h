// Ctrl+C while the unit is talked to: the first SIGINT only raises a flag, which the session
// reads between two messages, so a message is never cut off; a second one ends the program as
// usual. Installed for the lifetime of one object; the flag reads false when none is.
#pragma once

#include <csignal>

class InterruptFlag {
public:
    InterruptFlag();
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;
    ~InterruptFlag();

    // Whether SIGINT came while an InterruptFlag stood.
    static bool Raised();
    // As if SIGINT had come: for tests in-process.
    static void Raise();

private:
    struct sigaction m_previous {};
};
