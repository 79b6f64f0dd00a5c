// Block reader under the scanner: read(2) with a retry on EINTR, or slices of
// an in-memory text, so tests can cut the same input at any block size; and
// the signal handlers that let a user stop the reading of a descriptor.
#include "reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// Set when a read ended the input at a stop.
bool cut = false;

// Async-signal-safe: flags and dup2, errno left as it was. A write that is
// waiting for room in a full pipe can only be ended the way a waiting read
// is: the descriptor it writes becomes the read end of the ended pipe, which
// fails every write at once. A write that has not begun yet fails the same
// way, so no stop is lost between a check and the system call.
void onSignal(int signal) {
    int savedErrno = errno;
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
long endAtStop(Reader& reader, char* dst) {
    cut = true;
    if (!reader.lineOpen) return 0;
    reader.lineOpen = false;
    dst[0] = '(';
    return 1;
}

bool catchSignal(int signal) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0) return false;
    if (old.sa_handler == SIG_IGN) return true;  // started in the background: stays deaf to it
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = 0;  // no SA_RESTART: a waiting read(2) returns EINTR and sees the stop
    return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

Reader fdReader(int fd, size_t blockSize) {
    Reader reader;
    reader.fd = fd;
    reader.blockSize = std::max<size_t>(blockSize, 1);
    struct stat info {};
    reader.mayWait = fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
    return reader;
}

Reader memoryReader(std::string_view text, size_t blockSize) {
    Reader reader;
    reader.memory = text;
    reader.blockSize = std::max<size_t>(blockSize, 1);
    return reader;
}

long readBlock(Reader& reader, char* dst) {
    if (reader.fd < 0) {
        // Every read of a text in memory counts as one that may wait, so that
        // tests see held-back output written out at every block boundary.
        if (reader.beforeWait && !reader.beforeWait(reader.waitContext, true)) return 0;
        size_t n = std::min(reader.blockSize, reader.memory.size());
        if (n > 0) std::memcpy(dst, reader.memory.data(), n);
        reader.memory.remove_prefix(n);
        return static_cast<long>(n);
    }
    for (;;) {
        if (stopAsked) return endAtStop(reader, dst);
        if (reader.beforeWait) {
            pollfd ready = {reader.fd, POLLIN, 0};
            bool wait = reader.mayWait && poll(&ready, 1, 0) == 0;
            if (!reader.beforeWait(reader.waitContext, wait)) return 0;
        }
        ssize_t n = read(reader.fd, dst, reader.blockSize);
        if (n > 0) {
            reader.lineOpen = dst[n - 1] != '\n' && dst[n - 1] != '\r';
            return static_cast<long>(n);
        }
        if (n == 0) return stopAsked ? endAtStop(reader, dst) : 0;
        if (errno != EINTR) return -1;
    }
}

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
    return catchSignal(SIGINT) && catchSignal(SIGTERM) && catchSignal(SIGHUP);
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
