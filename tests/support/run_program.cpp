// Child-process runner for the end-to-end tests: one poll loop moves the
// standard input bytes in and both output streams out, so that a program that
// writes a lot before it reads everything cannot deadlock the test.
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

[[noreturn]] void die(const char* what) {
    std::perror(what);
    std::abort();
}

void makePipe(int fds[2]) {
    // O_CLOEXEC closes the unused pipe ends in the child at exec. dup2 clears the flag on the
    // copies placed at 0, 1 and 2, so those stay open.
    if (pipe2(fds, O_CLOEXEC) != 0) die("pipe2");
}

// In the child: wires up the three standard streams and runs the program.
[[noreturn]] void execChild(const RunSpec& request, int inFds[2], int outFds[2], int errFds[2]) {
    // Exit status 126 marks a failure to set up the child, so the test can tell it apart from 127,
    // which execv failing gives.
    if (!request.workdir.empty() && chdir(request.workdir.c_str()) != 0) _exit(126);
    // closeStdin wins over stdinPath, and both win over the stdin pipe.
    if (request.closeStdin) {
        close(0);
    } else if (request.stdinPath) {
        int fd = open(request.stdinPath->c_str(), O_RDONLY);
        if (fd < 0 || dup2(fd, 0) < 0) _exit(126);
    } else if (dup2(inFds[0], 0) < 0) {
        _exit(126);
    }
    if (request.stdoutPath) {
        int fd = open(request.stdoutPath->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
    } else if (dup2(outFds[1], 1) < 0) {
        _exit(126);
    }
    if (dup2(errFds[1], 2) < 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const std::string& a : request.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A second runProgram call forks from a parent already set to ignore SIGPIPE. Ignored signals
    // survive exec, so the default must be restored for the program under test.
    signal(SIGPIPE, SIG_DFL);
    execv(request.program.c_str(), argv.data());
    // execv returns only on failure.
    _exit(127);
}

}  // namespace

RunResult runProgram(const RunSpec& request) {
    int inFds[2], outFds[2], errFds[2];
    makePipe(inFds);
    makePipe(outFds);
    makePipe(errFds);
    pid_t pid = fork();
    if (pid < 0) die("fork");
    if (pid == 0) execChild(request, inFds, outFds, errFds);
    // The parent must drop the child's pipe ends, or the output reads would never see end of file
    // after the child exits.
    close(inFds[0]);
    close(outFds[1]);
    close(errFds[1]);

    // A child that stops reading early must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // The pipe is fed only when it is actually the child's standard input.
    bool feedStdin = !request.closeStdin && !request.stdinPath;
    if (!feedStdin) {
        close(inFds[1]);
        inFds[1] = -1;
    } else {
        // Non-blocking writes return partially instead of stalling while the child is itself
        // blocked writing a full output pipe.
        fcntl(inFds[1], F_SETFL, O_NONBLOCK);
    }
    RunResult result;
    size_t written = 0;
    // Counts the still-open read ends, outFds[0] and errFds[0].
    int openOutputs = 2;
    char buf[65536];
    while (openOutputs > 0 || inFds[1] >= 0) {
        // Once everything is written, closing the pipe gives the child end of file. Empty
        // stdinText closes it on the first pass. The continue re-checks the loop condition.
        if (inFds[1] >= 0 && written == request.stdinText.size()) {
            close(inFds[1]);
            inFds[1] = -1;
            continue;
        }
        // poll ignores negative descriptors, so slots already closed and set to -1 are skipped.
        pollfd fds[3] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}, {inFds[1], POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            die("poll");
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is included so a hung-up pipe is still read, returning 0 and counting as
            // closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                (i == 0 ? outFds[0] : errFds[0]) = -1;
                --openOutputs;
            }
        }
        if (inFds[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(inFds[1], request.stdinText.data() + written, request.stdinText.size() - written);
            if (n > 0) {
                written += static_cast<size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // With SIGPIPE ignored, a closed child input shows up here as an error such as
                // EPIPE.
                written = request.stdinText.size();  // the child closed its input: stop feeding
            }
        }
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) die("waitpid");
    }
    // A child killed by signal 9 reports 137.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // If the file cannot be opened, nothing is inserted and the result is "".
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also sets failbit, so it throws here too.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the trailing XXXXXX in place, which needs the writable data() of C++17.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/factbridge-test-XXXXXX";
    if (!mkdtemp(pattern.data())) die("mkdtemp");
    return pattern;
}

std::string describeDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return "";
    // If one string is a prefix of the other, at stops at the shorter one's size.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // Up to 60 bytes around the place, non-printing ones as \xNN.
    auto around = [at](const std::string& text) {
        // The window starts up to 20 bytes before the difference. With at = 100, bytes 80 to 139
        // are shown; with at = 5, bytes 0 to 59.
        size_t from = at < 20 ? 0 : at - 20;
        std::string shown = "\"";
        for (unsigned char c : text.substr(std::min(from, text.size()), 60)) {
            char hex[5];
            // The buffer holds four characters such as \x0a plus the terminating NUL.
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        return shown + "\"";
    };
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at) + ": " + around(actual) + " instead of " +
           around(expected);
}
