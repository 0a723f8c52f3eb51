#include "SaveSignals.h"

#include "WholeFileWriter.h"

#include <csignal>
#include <cstdlib>

namespace {

extern "C" void OnEndingSignal(int signal) {
    EndBySignal(signal);
}

void Ignore(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Only where the signal would end the program: a shell that started it with the signal ignored
// (a background job) keeps it ignored.
void CleanUpBeforeEnding(int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void SetUpSaveSignals() {
    Ignore(SIGPIPE);
    Ignore(SIGXFSZ);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        CleanUpBeforeEnding(signal);
}

void EndBySignal(int signal) noexcept {
    RemovePendingTemporaryFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // The signal is blocked while its handler runs: it ends the program once unblocked.
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    std::_Exit(128 + signal);
}
