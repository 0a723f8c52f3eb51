#pragma once

enum class ExitCode : int {
    Success = 0, // every file could be read / the workflow succeeded
    Failure = 1, // a file could not be read / the workflow failed
    Usage = 2,   // the command line was wrong
};
