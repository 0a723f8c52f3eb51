// The signals that would end a program in the middle of a save, set up once at start-up by both
// programs. SIGPIPE and SIGXFSZ are ignored, so that a write into a FIFO whose reader went away,
// or past the file size limit (ulimit -f), fails with EPIPE or EFBIG and the save tells why, as
// any failed write; SIGINT, SIGTERM and SIGHUP, where nobody ignores or handles them, first remove
// the temporary files of the saves under way and then end the program as they would have.
#pragma once

void SetUpSaveSignals();

// What SIGINT, SIGTERM and SIGHUP do by SetUpSaveSignals, for a handler of its own to end with:
// removes the pending temporary files and ends the program by the signal. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal) noexcept;
