// The signals that end a run remove its new output file first, so that only
// SIGKILL or a crash can leave one behind.
#pragma once

#include <signal.h>

// Installs, once, a handler for every signal whose default action ends the
// process, unless the run was started to ignore it (nohup, trap ''): the
// handler removes the file named by removeOnSignal and then lets the signal
// take its default action (a core dump stays a core dump, and the caller
// sees the signal in the status). A write past the file size limit fails
// with EFBIG instead of ending the run, so that it is reported.
void installRemovalHandlers();

// Blocks those signals for its lifetime, so that the name the handler reads
// and the file it names change together.
struct RemovalSignalsBlocked {
    sigset_t old;
    RemovalSignalsBlocked();
    ~RemovalSignalsBlocked();
    RemovalSignalsBlocked(const RemovalSignalsBlocked&) = delete;
    RemovalSignalsBlocked& operator=(const RemovalSignalsBlocked&) = delete;
};

// The file that a signal removes, or null. Call with the signals blocked;
// path must stay valid until it is replaced.
void removeOnSignal(const char* path);
