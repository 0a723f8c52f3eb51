#include "InterruptFlag.h"

#include "files/SaveSignals.h"

namespace {

volatile std::sig_atomic_t g_raised = 0;

extern "C" void OnInterrupt(int signal) {
    if (g_raised != 0)
        EndBySignal(signal);
    g_raised = 1;
}

} // namespace

InterruptFlag::InterruptFlag() {
    g_raised = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait on the port wakes up and the session looks at the flag. A second
    // Ctrl+C ends the program.
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, &m_previous);
}

InterruptFlag::~InterruptFlag() {
    ::sigaction(SIGINT, &m_previous, nullptr);
    g_raised = 0;
}

bool InterruptFlag::Raised() {
    return g_raised != 0;
}

void InterruptFlag::Raise() {
    g_raised = 1;
}
