// The signal handlers that let a user stop the reading of a descriptor, and
// the reader hooks that end the input there.
#include "interrupts.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Set by the handler when a caught SIGINT, SIGTERM or SIGHUP arrives.
volatile sig_atomic_t interrupted = 0;

// Set by the handler when reading is to end at once.
volatile sig_atomic_t stopAsked = 0;

// The descriptor being written between beginWrite and endWrite, else -1;
// and whether a stop arrived in that time.
volatile sig_atomic_t writingFd = -1;
volatile sig_atomic_t stoppedWriting = 0;

// The descriptor that a stop ends, and the read end of a pipe without a
// writer that takes its place: the handler may stop a read(2) that is about
// to begin only by changing what the descriptor reads, and a read of that
// pipe ends at once. Set before the handlers are installed, never changed.
int stoppedFd = -1;
int endedFd = -1;

// The last byte that the stoppable reader handed out ends no line.
bool lineOpen = false;

// Set when a read ended the input at a stop.
bool cut = false;

// Set at start-up from ANSWERFILTER_TRACE_SIGNALS, which the solver tests
// set: a stop that none of them sent can then be told apart from a stray
// signal of another process by the line the handler writes.
bool traceSignals = false;

// "answerfilter: signal 15 from process 1234 (code 0)" on standard error,
// in one write(2): the code tells a kill (0) from the kernel's own (128).
// Async-signal-safe, which no formatting function of the library is.
void traceSignal(int signal, const siginfo_t* info) {
    char line[96];
    char* at = line;
    auto put = [&at](const char* text) {
        while (*text) *at++ = *text++;
    };
    auto putNumber = [&at](long long value) {
        char digits[24];
        char* d = digits + sizeof digits;
        unsigned long long magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value) : value;
        do *--d = static_cast<char>('0' + magnitude % 10);
        while ((magnitude /= 10) != 0);
        if (value < 0) *at++ = '-';
        while (d < digits + sizeof digits) *at++ = *d++;
    };
    put("answerfilter: signal ");
    putNumber(signal);
    put(" from process ");
    putNumber(info->si_pid);
    put(" (code ");
    putNumber(info->si_code);
    put(")\n");
    ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(at - line));
    (void)written;  // nowhere to report a failed trace
}

// Async-signal-safe: flags and dup2, errno left as it was. A write that is
// waiting for room in a full pipe can only be ended the way a waiting read
// is: the descriptor it writes becomes the read end of the ended pipe, which
// fails every write at once. A write that has not begun yet fails the same
// way, so no stop is lost between a check and the system call.
void onSignal(int signal, siginfo_t* info, void*) {
    int savedErrno = errno;
    if (traceSignals) traceSignal(signal, info);
    if (signal != SIGINT || interrupted) {
        stopAsked = 1;
        if (endedFd >= 0) dup2(endedFd, stoppedFd);
        int writing = writingFd;
        if (writing >= 0) {
            stoppedWriting = 1;
            if (endedFd >= 0) dup2(endedFd, writing);
        }
    }
    interrupted = 1;
    errno = savedErrno;
}

// The input ends at the stop. A line cut in its middle is not the solver's:
// its last word may be a piece of a longer one, so one '(' more turns that
// word into an atom whose arguments never end, and the atom is left out.
long endAtStop(char* dst) {
    if (!stopAsked) return -1;
    cut = true;
    if (!lineOpen) return 0;
    lineOpen = false;
    dst[0] = '(';
    return 1;
}

void noteLineEnd(const char* block, long count) {
    lineOpen = block[count - 1] != '\n' && block[count - 1] != '\r';
}

bool catchSignal(int signal) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0) return false;
    if (old.sa_handler == SIG_IGN) return true;  // started in the background: stays deaf to it
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = SA_SIGINFO;  // no SA_RESTART: a waiting read(2) returns EINTR and sees the stop
    return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

bool catchInterrupts(int fd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // Moved above the standard descriptors: with standard input closed, the
    // pipe would otherwise become standard input and hide that it is closed.
    endedFd = fcntl(fds[0], F_DUPFD_CLOEXEC, 3);
    close(fds[0]);
    close(fds[1]);
    if (endedFd < 0) return false;
    stoppedFd = fd;
    const char* trace = std::getenv("ANSWERFILTER_TRACE_SIGNALS");
    traceSignals = trace != nullptr && *trace != '\0';
    return catchSignal(SIGINT) && catchSignal(SIGTERM) && catchSignal(SIGHUP);
}

Reader stoppableReader(int fd, size_t blockSize) {
    Reader reader = fdReader(fd, blockSize);
    reader.hooks.endEarly = endAtStop;
    reader.hooks.afterRead = noteLineEnd;
    return reader;
}

void beginWrite(int fd) {
    stoppedWriting = 0;
    writingFd = fd;
}

bool endWrite() {
    writingFd = -1;
    return stoppedWriting != 0;
}

bool stopWhileWriting() { return stoppedWriting != 0; }

bool wasInterrupted() { return interrupted != 0; }

bool inputWasCut() { return cut; }
