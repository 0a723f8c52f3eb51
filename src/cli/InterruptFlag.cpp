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
    // Ended from outside (kill, a closed terminal, a session logging out) the same way: the work
    // stops between two messages and takes away what it made, as for Ctrl+C.
    // SIGTERM or SIGHUP the program was started with ignored (nohup) stays ignored; SIGINT is
    // taken as it always was.
    for (size_t index = 0; index < kSignals.size(); ++index) {
        ::sigaction(kSignals[index], nullptr, &m_previous[index]);
        if (kSignals[index] == SIGINT || m_previous[index].sa_handler != SIG_IGN)
            ::sigaction(kSignals[index], &action, nullptr);
    }
}

InterruptFlag::~InterruptFlag() {
    for (size_t index = 0; index < kSignals.size(); ++index)
        ::sigaction(kSignals[index], &m_previous[index], nullptr);
    g_raised = 0;
}

bool InterruptFlag::Raised() {
    return g_raised != 0;
}

void InterruptFlag::Raise() {
    g_raised = 1;
}
