// Ctrl-C and kill against the built answerfilter, in the process tree of a
// real pipeline: a writer that behaves as an interrupted solver does, piped
// into answerfilter, both in a process group of their own that receives the
// signals as a terminal's Ctrl-C sends them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "filter.h"
#include "interrupts.h"
#include "reader.h"
#include "run_program.h"

namespace {

using namespace std::chrono_literals;

// What the writer does after its first models.
enum class Writer {
    kFinishes,            // writes the rest at once and exits: no signal needed
    kFinishesOnSigint,    // as a solver: on SIGINT its last model and status line, then exit
    kHangs,               // takes no notice of SIGINT and never ends its output
};

// A signal of the test: to the whole group (Ctrl-C) or to answerfilter alone (kill).
struct Send {
    int signal;
    bool toGroup;
};

struct InterruptCase {
    const char* name;
    Writer writer;
    std::string first;  // written before any signal, all read by answerfilter before the first
    std::string rest;   // kFinishes: written at once; kFinishesOnSigint: written on SIGINT
    std::vector<Send> signals;
    std::string filter;
    std::string out;
    std::string err;
    int status;
    std::string option = "";  // one option before the filter list, if not empty
};

const Send kCtrlC = {SIGINT, true};
const Send kKill = {SIGTERM, false};
const Send kHangUp = {SIGHUP, false};

volatile sig_atomic_t writerInterrupted = 0;
void noteInterrupt(int) { writerInterrupted = 1; }

// Writes all of text to fd or ends the writer.
void writeOrExit(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(3);
        done += static_cast<size_t>(n);
    }
}

// The writer process: its models into out, a byte into ready once
// answerfilter has taken every byte of them out of the pipe.
[[noreturn]] void runWriter(const InterruptCase& c, int out, int ready) {
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigset_t blocked, waiting;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, &waiting);
    writeOrExit(out, c.first);
    if (c.writer == Writer::kFinishes) {
        writeOrExit(out, c.rest);
        _exit(0);
    }
    for (int unread = 1; unread > 0;) {
        if (ioctl(out, FIONREAD, &unread) != 0) _exit(3);
        usleep(1000);
    }
    writeOrExit(ready, "r");
    for (;;) {
        sigsuspend(&waiting);
        if (writerInterrupted && c.writer == Writer::kFinishesOnSigint) {
            writeOrExit(out, c.rest);
            _exit(0);
        }
    }
}

// The hexadecimal signal mask of one line of /proc/PID/status ("SigCgt:" ...).
unsigned long long statusMask(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::strtoull(line.c_str() + field.size(), nullptr, 16);
    }
    return 0;
}

unsigned long long bit(int signal) { return 1ULL << (signal - 1); }

// True while pid waits in a read of its standard input: it has then handled
// every byte it took and written every line it streams, so that a signal
// sent now finds it where a stop of a real pipeline finds it. Sent earlier,
// on a loaded machine, a stop could fall into the writing of the report.
bool waitsInRead(pid_t pid) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fd;
    return static_cast<bool>(call >> number >> fd) && number == SYS_read && fd == "0x0";
}

// Polls until done() holds, for at most 20 s.
template <typename Done>
bool waitFor(Done done) {
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

struct Outcome {
    std::string out, err;
    int status = -1;
};

Outcome runTree(const InterruptCase& c) {
    std::string dir = makeTempDir();
    std::string outPath = dir + "/out", errPath = dir + "/err";
    int data[2], ready[2];
    if (pipe2(data, O_CLOEXEC) != 0 || pipe2(ready, O_CLOEXEC) != 0) std::abort();

    pid_t writer = fork();
    if (writer < 0) std::abort();
    if (writer == 0) {
        setpgid(0, 0);
        close(data[0]);
        close(ready[0]);
        runWriter(c, data[1], ready[1]);
    }
    setpgid(writer, writer);
    pid_t filter = fork();
    if (filter < 0) std::abort();
    if (filter == 0) {
        setpgid(0, writer);
        // Started from a shell that ignores Ctrl-C, the test must not hand that on.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(data[0], 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        signal(SIGHUP, SIG_DFL);
        if (c.option.empty()) {
            execl(ANSWERFILTER_BIN, ANSWERFILTER_BIN, c.filter.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(ANSWERFILTER_BIN, ANSWERFILTER_BIN, c.option.c_str(), c.filter.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    setpgid(filter, writer);
    close(data[0]);
    close(data[1]);
    close(ready[1]);

    Outcome outcome;
    bool ok = true;
    if (!c.signals.empty()) {
        pollfd readyPoll = {ready[0], POLLIN, 0};
        char byte;
        ok = poll(&readyPoll, 1, 20000) == 1 && read(ready[0], &byte, 1) == 1;
        EXPECT_TRUE(ok) << "the writer never saw its models read";
        const unsigned long long caught = bit(SIGINT) | bit(SIGTERM) | bit(SIGHUP);
        ok = ok && waitFor([&] { return (statusMask(filter, "SigCgt:") & caught) == caught; });
        EXPECT_TRUE(ok) << "answerfilter never caught SIGINT, SIGTERM and SIGHUP";
    }
    for (const Send& send : c.signals) {
        ok = ok && waitFor([&] { return waitsInRead(filter); });
        EXPECT_TRUE(ok) << "answerfilter never waited for input";
        if (!ok) break;
        kill(send.toGroup ? -writer : filter, send.signal);
        // Two signals of one kind that are both pending are one: each must be
        // taken before the next is sent.
        ok = waitFor([&] {
            return ((statusMask(filter, "ShdPnd:") | statusMask(filter, "SigPnd:")) & bit(send.signal)) == 0;
        });
    }
    int wstatus = 0;
    bool ended = waitFor([&] { return waitpid(filter, &wstatus, WNOHANG) == filter; });
    EXPECT_TRUE(ended) << "answerfilter did not end";
    if (!ended) {
        kill(filter, SIGKILL);
        waitpid(filter, &wstatus, 0);
    }
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(ready[0]);
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(dir.c_str());
    return outcome;
}

const std::vector<InterruptCase> kCases = {
    {"no signal: nothing changes", Writer::kFinishes, "p(1) q\np(2) q\n", "p(3) q\nSATISFIABLE\n", {}, "p",
     "p(1). \np(2). \np(3). \nANSWER SET FOUND\n", "", 0},
    {"Ctrl-C: the solver's last model and status line are reported", Writer::kFinishesOnSigint,
     "p(1) q\np(-2) q\n", "p(3) q\nSATISFIABLE\n", {kCtrlC}, "p",
     "p(1). \np(-2). \np(3). \nANSWER SET FOUND\n", "", 130},
    {"Ctrl-C, and a last line without its line end is still a syntax error", Writer::kFinishesOnSigint,
     "p(1) q\n", "p(3) q", {kCtrlC}, "p", "p(1). \np(3). \n", "syntax error\n", 130},
    {"a second Ctrl-C stops reading at once", Writer::kHangs, "p(1) q\np(2) q\n", "", {kCtrlC, kCtrlC}, "p",
     "p(1). \np(2). \n", "", 130},
    {"kill stops reading at once", Writer::kHangs, "p(1) q\np(2) q\nSATISFIABLE\n", "", {kKill}, "p",
     "p(1). \np(2). \nANSWER SET FOUND\n", "", 130},
    {"kill after Ctrl-C", Writer::kHangs, "p(1) q\n", "", {kCtrlC, kKill}, "p", "p(1). \n", "", 130},
    // The stop cuts the last line: what was read of it to its end counts,
    // the word the cut fell into does not, and no syntax error is written.
    {"a cut line keeps its whole atoms and drops the cut word", Writer::kHangs,
     "p(1) q\np(2) q(a,b) colo", "", {kKill}, "p,q,colo,colour", "p(1). q. \np(2). q(a,b). \n", "", 130},
    {"a cut inside a string", Writer::kHangs, "p(1)\np(\"x\") p(\"a b", "", {kKill}, "p,a", "p(1). \np(\"x\"). \n",
     "", 130},
    {"a cut inside arguments", Writer::kHangs, "p(1)\np(2) p(f(a),", "", {kKill}, "p", "p(1). \np(2). \n", "",
     130},
    {"a cut in a long string at a line's start, in its first atom", Writer::kHangs,
     "p(1)\n\"p(1,2,3,4,5,6,7,8,9,", "", {kKill}, "p", "p(1). \n", "", 130},
    {"a cut in a long string at a line's start, after its first atom", Writer::kHangs,
     "p(1)\n\"p(1,2,3,4,5,6,7,8,9) p(", "", {kKill}, "p", "p(1). \np(1,2,3,4,5,6,7,8,9). \n", "", 130},
    {"a status line without its line end does not count", Writer::kHangs, "p(1)\nSATISFIABLE", "", {kKill},
     "p", "p(1). \n", "", 130},
    // A line cut before its first atom was whole may have been a status
    // line: it adds no answer set, in the quiet form and the full output.
    {"a cut status word adds no answer set", Writer::kHangs, "p(1)\nSATIS", "", {kKill}, "p", "p(1). \n", "", 130},
    {"a cut model line of the full output", Writer::kHangs, "clasp version 3\nAnswer: 1\np(1)\nAnswer: 2\np(2", "",
     {kKill}, "p", "p(1). \n", "", 130},
    // A carriage return ends the line: the stop cuts nothing, in every mode.
    {"a stop right after a carriage return", Writer::kHangs, "p(1) q\r", "", {kKill}, "p,q", "p(1). q. \n", "", 130},
    {"a stop after a carriage return, streamed", Writer::kHangs, "p(1) q\r", "", {kKill}, "p,q", "p(1). q. \n", "",
     130, "--stream"},
    {"a stop after a carriage return, last", Writer::kHangs, "p(1)\np(2) q\r", "", {kKill}, "p,q", "p(2). q. \n",
     "", 130, "--last"},
    {"a stop after a carriage return, optimal", Writer::kHangs, "p(1)\nOptimization: 3\np(2)\nOptimization: 2\r",
     "", {kKill}, "p", "p(2). \n", "", 130, "--optimal"},
    {"a stop after a carriage return, query", Writer::kHangs, "? q ?\np(1) q\nSATISFIABLE\r", "", {kKill}, "p",
     "q.\n", "", 130},
    {"a stop after a carriage return, full output", Writer::kHangs, "clasp version 3\nAnswer: 1\np(1) q\r", "",
     {kKill}, "p", "p(1). \n", "", 130},
    {"a query is answered from what was read", Writer::kHangs, "? p(2) ?\np(1) p(2)\nSATISFIABLE\n", "",
     {kCtrlC, kCtrlC}, "p", "p(2).\n", "", 130},
    {"a hangup stops as kill does", Writer::kHangs, "p(1) q\np(2) q\nSATISFIABLE\n", "", {kHangUp}, "p",
     "p(1). \np(2). \nANSWER SET FOUND\n", "", 130},
    // A cut status line could be taken for an answer set of its first word.
    {"a cut status keyword adds no answer set", Writer::kHangs, "p(1)\nSATISF", "", {kKill}, "p", "p(1). \n", "",
     130},
    {"a cut OPTIMUM FOUND adds no answer set", Writer::kHangs, "p(1)\nOPTIMUM FO", "", {kKill}, "p,OPTIMUM",
     "p(1). \n", "", 130},
    {"a cut word alone on its line adds no answer set", Writer::kHangs, "p(1)\npar", "", {kKill}, "p", "p(1). \n",
     "", 130},
    {"stream: the lines written stay, the rest follows", Writer::kHangs, "p(1) q\np(2) q\nSATISFIABLE\nSATIS", "",
     {kKill}, "p", "p(1). \np(2). \nANSWER SET FOUND\n", "", 130, "--stream"},
    {"last: a model cut by the stop does not count", Writer::kHangs, "p(1)\np(2)\np(3) p(4)", "", {kKill}, "p",
     "p(2). \n", "", 130, "--last"},
    {"optimal: the best model read whole", Writer::kHangs,
     "p(1)\nOptimization: 4\np(2)\nOptimization: 2\np(3)\nOptimiz", "", {kCtrlC, kCtrlC}, "p", "p(2). \n", "",
     130, "--optimal"},
};

TEST(Interrupt, ProcessTree) {
    for (const InterruptCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = runTree(c);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.status, c.status);
    }
}

// With ANSWERFILTER_TRACE_SIGNALS set, each signal caught writes a line with
// its number and its sender (here the test) to standard error before
// anything else happens; without a signal the variable changes nothing.
TEST(Interrupt, TraceNamesEachSignalAndItsSender) {
    const std::string sender = " from process " + std::to_string(getpid()) + " (code 0)\n";
    struct TraceCase {
        InterruptCase run;
        std::string err;
    };
    const TraceCase cases[] = {
        {{"no signal", Writer::kFinishes, "p(1) q\n", "SATISFIABLE\n", {}, "p", "p(1). \nANSWER SET FOUND\n", "", 0},
         ""},
        {{"kill", Writer::kHangs, "p(1) q\n", "", {kKill}, "p", "p(1). \n", "", 130},
         "answerfilter: signal 15" + sender},
        {{"Ctrl-C twice", Writer::kHangs, "p(1) q\n", "", {kCtrlC, kCtrlC}, "p", "p(1). \n", "", 130},
         "answerfilter: signal 2" + sender + "answerfilter: signal 2" + sender},
    };
    ASSERT_EQ(setenv("ANSWERFILTER_TRACE_SIGNALS", "1", 1), 0);
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.run.name);
        Outcome outcome = runTree(c.run);
        EXPECT_EQ(outcome.out, c.run.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.status, c.run.status);
    }
    unsetenv("ANSWERFILTER_TRACE_SIGNALS");
}

}  // namespace

namespace {

// In a child: input through a pipe that stays open, a SIGTERM sent by the
// reader itself once it has taken every byte and would wait, and the run.
// Exits 0 when the report is out and no syntax error was found, 4 otherwise.
[[noreturn]] void stopAfter(const std::string& input, const std::string& out, bool syntaxError) {
    int fds[2];
    if (pipe(fds) != 0 || write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) _exit(5);
    if (!catchInterrupts(fds[0])) _exit(5);
    Reader reader = stoppableReader(fds[0], kDefaultBlockSize);
    reader.hooks.beforeRead = [](void*, bool wait) {
        if (wait) kill(getpid(), SIGTERM);
        return true;
    };
    FilterResult result = runAnswerFilter(reader, "p,q");
    bool ok = result.out.view() == out && result.syntaxError == syntaxError;
    if (!ok) std::fprintf(stderr, "out %s syntax error %d\n", std::string(result.out.view()).c_str(), result.syntaxError);
    _exit(ok ? 0 : 4);
}

// The stop's cut-line rule acts on a line that a stop cut: the input then
// ends with a "(" that leaves the cut atom open, a syntax error that the
// program does not report. A line ended by a carriage return is not cut,
// so the stop adds nothing there, not even that hidden error.
TEST(Interrupt, StopAfterALineEndCutsNothing) {
    struct StopCase {
        const char* name;
        std::string input;
        std::string out;
        bool syntaxError;
    };
    const StopCase cases[] = {
        {"line feed", "p(1) q\n", "p(1). q. \n", false},
        {"carriage return", "p(1) q\r", "p(1). q. \n", false},
        {"cut after a word", "p(1) q", "p(1). \n", true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) stopAfter(c.input, c.out, c.syntaxError);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
