// Signal handlers that remove the run's new output file before the process
// ends. Only async-signal-safe calls in the handler: the name is prepared
// in advance, and unlink, sigaction, getpid and raise are safe.
#include "removal_signals.h"

#include <unistd.h>

#include <atomic>

namespace {

// The new file that a deadly signal removes, or null; a lock-free atomic, so
// that the handler reads a whole pointer.
std::atomic<const char*> gDoomed{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

// The actions found at start, restored when a crash signal is the run's own.
struct sigaction gFormer[NSIG];

// Signals that report a fault of the process itself. Raised by the run
// (a bad address, abort()) they are a crash, which may leave the file: the
// process state is then not to be trusted, and the action from before (a
// sanitizer's report, a core dump) gets the signal untouched. Sent by
// another process they are a request to end, like any other.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};

// Whose default action ends the process, besides the crash signals and the
// real-time ones; SIGKILL cannot be caught.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                  SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

bool isCrashSignal(int sig) {
    for (int crash : kCrashSignals) {
        if (sig == crash) return true;
    }
    return false;
}

// Sent by kill(2) or sigqueue(3) from a process other than this one (not by
// the kernel for a fault, nor by the run itself).
bool fromAnotherProcess(const siginfo_t* info) { return info->si_code <= 0 && info->si_pid != getpid(); }

extern "C" void removeDoomedAndDie(int sig, siginfo_t* info, void*) {
    if (!fromAnotherProcess(info)) {
        // A write past the file size limit: the kernel signals the writer,
        // and the write fails with EFBIG, which the run reports.
        if (sig == SIGXFSZ) return;
        if (isCrashSignal(sig)) {
            sigaction(sig, &gFormer[sig], nullptr);
            // A fault strikes again when the handler returns; a raised
            // signal must be raised again.
            if (info->si_code <= 0) raise(sig);
            return;
        }
    }
    const char* name = gDoomed.load();
    if (name != nullptr) unlink(name);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(sig, &fallback, nullptr);
    // Blocked until the handler returns, and then it ends the process.
    raise(sig);
}

void install(int sig) {
    if (sigaction(sig, nullptr, &gFormer[sig]) != 0 || gFormer[sig].sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_sigaction = removeDoomedAndDie;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

}  // namespace

void installRemovalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : kEndingSignals) install(sig);
    for (int sig : kCrashSignals) install(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig);
}

RemovalSignalsBlocked::RemovalSignalsBlocked() {
    sigset_t set;
    sigfillset(&set);
    // A fault while they are blocked would end the process at once, past
    // any handler of a sanitizer.
    for (int sig : kCrashSignals) {
        if (sig != SIGABRT) sigdelset(&set, sig);
    }
    sigprocmask(SIG_BLOCK, &set, &old);
}

RemovalSignalsBlocked::~RemovalSignalsBlocked() { sigprocmask(SIG_SETMASK, &old, nullptr); }

void removeOnSignal(const char* path) { gDoomed.store(path); }
