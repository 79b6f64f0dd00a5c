// The built answerfilter between real pipes: a streamed report reaches its
// reader while the solver still pauses, and a stop ends a run that waits
// to write to a pipe nobody reads.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "filter.h"
#include "run_program.h"

namespace {

using namespace std::chrono_literals;

struct Child {
    pid_t pid = -1;
    int in = -1;   // its standard input, written by the test
    int out = -1;  // its standard output, read by the test (or never)
    int err = -1;  // its standard error
};

Child start(const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) std::abort();
    Child child;
    child.pid = fork();
    if (child.pid < 0) std::abort();
    if (child.pid == 0) {
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
        if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
        std::vector<char*> argv = {const_cast<char*>(ANSWERFILTER_BIN)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ANSWERFILTER_BIN, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    child.in = in[1];
    child.out = out[0];
    child.err = err[0];
    return child;
}

void writeAllOf(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        ASSERT_GT(n, 0);
        done += static_cast<size_t>(n);
    }
}

// Reads fd until it holds wanted bytes or 20 s have passed.
std::string readAtLeast(int fd, size_t wanted) {
    std::string got;
    auto until = std::chrono::steady_clock::now() + 20s;
    while (got.size() < wanted && std::chrono::steady_clock::now() < until) {
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, 100) != 1) continue;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Waits at most 20 s for the child's end; its status, or -1 (then killed).
int waitEnd(const Child& child) {
    int wstatus = 0;
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        if (waitpid(child.pid, &wstatus, WNOHANG) == child.pid)
            return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        std::this_thread::sleep_for(1ms);
    }
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &wstatus, 0);
    return -1;
}

// Waits at most 20 s until pid waits in the system call number (read or
// write) on descriptor fd, where only the other end of its pipe or a signal
// moves it on; false if it never does.
bool waitsIn(pid_t pid, long number, const char* fd) {
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
        long got = -1;
        std::string argument;
        if (call >> got >> argument && got == number && argument == fd) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

void closeAll(const Child& child) {
    for (int fd : {child.in, child.out, child.err}) {
        if (fd >= 0) close(fd);
    }
}

// A solver that pauses after its first models: with --stream their lines
// are on standard output before it goes on; without, nothing is.
TEST(Stream, LinesReachTheReaderWhileTheWriterPauses) {
    for (bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "--stream" : "default");
        Child child = start(stream ? std::vector<std::string>{"--stream", "p"} : std::vector<std::string>{"p"});
        writeAllOf(child.in, "p(1) q\np(2) q\n");
        std::string early = stream ? readAtLeast(child.out, 14) : "";
        if (!stream) {
            // Waiting for more input, it has done all it would with the first.
            EXPECT_TRUE(waitsIn(child.pid, SYS_read, "0x0")) << "the program never waited for input";
            pollfd ready = {child.out, POLLIN, 0};
            EXPECT_EQ(poll(&ready, 1, 0), 0) << "the default report is written at the end";
        }
        EXPECT_EQ(early, stream ? "p(1). \np(2). \n" : "");
        writeAllOf(child.in, "p(3)\nSATISFIABLE\n");
        close(child.in);
        child.in = -1;
        std::string rest = readAtLeast(child.out, 1 << 20);
        EXPECT_EQ(early + rest, "p(1). \np(2). \np(3). \nANSWER SET FOUND\n");
        EXPECT_EQ(waitEnd(child), 0);
        closeAll(child);
    }
}

// With --costs a model's cost line follows its line as soon as the solver
// has printed it, also when the line went out before the cost came.
TEST(Stream, CostLinesReachTheReaderWhileTheWriterPauses) {
    Child child = start({"--stream", "--costs", "p"});
    writeAllOf(child.in, "p(1) q\n");
    std::string early = readAtLeast(child.out, 7);
    EXPECT_EQ(early, "p(1). \n");
    writeAllOf(child.in, "Consequences: [1;2]\nOptimization: 4 -1\n");
    std::string cost = readAtLeast(child.out, 19);
    EXPECT_EQ(cost, "Optimization: 4 -1\n");
    writeAllOf(child.in, "p(2)\nOptimization: 3\nOPTIMUM FOUND\n");
    close(child.in);
    child.in = -1;
    std::string rest = readAtLeast(child.out, 1 << 20);
    EXPECT_EQ(early + cost + rest, "p(1). \nOptimization: 4 -1\np(2). \nOptimization: 3\nOPTIMUM FOUND\n");
    EXPECT_EQ(waitEnd(child), 0);
    closeAll(child);
}

// A report far larger than a pipe's buffer, to a reader that never reads:
// SIGTERM (or SIGHUP) must end the blocked write, as timeout(1) expects.
TEST(Stream, AStopEndsAWriteToAFullPipe) {
    signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all its input
    std::string input;
    for (int i = 0; i < 200'000; ++i) input += "p(" + std::to_string(i) + ") q\n";
    input += "SATISFIABLE\n";
    struct StopCase {
        const char* name;
        std::vector<std::string> args;
        int signal;
    };
    const std::vector<StopCase> cases = {
        {"report at the end, SIGTERM", {"p"}, SIGTERM},
        {"streamed, SIGTERM", {"--stream", "p"}, SIGTERM},
        {"streamed, SIGHUP", {"--stream", "p"}, SIGHUP},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Child child = start(c.args);
        std::thread writer([&] {
            for (size_t done = 0; done < input.size();) {
                ssize_t n = write(child.in, input.data() + done, input.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            close(child.in);
        });
        // The output pipe fills up: the program is then blocked in write(2).
        std::string first = readAtLeast(child.out, 6);
        EXPECT_EQ(first.substr(0, 6), "p(0). ");
        EXPECT_TRUE(waitsIn(child.pid, SYS_write, "0x1")) << "the program never waited to write its report";
        kill(child.pid, c.signal);
        int status = waitEnd(child);
        writer.join();
        child.in = -1;
        EXPECT_EQ(status, 130);
        EXPECT_EQ(readAtLeast(child.err, 1 << 16),
                  "answerfilter: standard output: stopped while writing the report\n");
        closeAll(child);
    }
}

// In-process: the reader of the streamed listing has gone. The write that
// fails ends the reading at once, inside a line, and that cut is no syntax
// error: the failure is the output's.
TEST(Stream, AFailedWriteEndsTheReading) {
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);  // nobody reads the report
    writeAllOf(in[1], "p(1) q\np(2) q(a");  // the writer pauses inside a line
    OutputSink sink;
    sink.fd = out[1];
    ReportOptions options;
    options.stream = true;
    FilterResult result = runAnswerFilter(fdReader(in[0], kDefaultBlockSize), "p", options, &sink);
    EXPECT_EQ(sink.error, EPIPE);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(result.syntaxError);
    EXPECT_EQ(result.status, kExitOk);
    for (int fd : {in[0], in[1], out[1]}) close(fd);
}

}  // namespace
