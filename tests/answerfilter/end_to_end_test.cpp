// The built answerfilter binary: command line, standard streams and exit
// status, as a user or a script sees them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

const std::string kUsage = "Usage: answerfilter FILTERLIST < SOLVER-OUTPUT\n";

enum class Stdin { kText, kClosed, kDirectory, kEndlessZeros, kColouringExample };

struct EndToEndCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;  // standard input when Stdin::kText
    std::string out;
    int status;
    std::string err;
    Stdin in = Stdin::kText;
    std::optional<std::string> stdoutPath = std::nullopt;
    bool outIsPrefix = false;  // out need only begin the standard output
};

const std::string kClaspRun =
    "clasp version 3.3.5\nReading from stdin\nSolving...\n"
    "Answer: 1\nnode(1) node(2) edge(1,2) colour(1,red) colour(2,blue)\n"
    "Answer: 2\nnode(1) node(2) edge(1,2) colour(1,blue) colour(2,red)\n"
    "SATISFIABLE\n\nModels       : 2\nCalls        : 1\n"
    "Time         : 0.001s (Solving: 0.00s 1st Model: 0.00s Unsat: 0.00s)\n"
    "CPU Time     : 0.001s\n";

const std::vector<EndToEndCase> kCases = {
    {"listing", {"p,r"}, "p(a,b) q r(x)\nSATISFIABLE\n", "p(a,b). r(x). \nANSWER SET FOUND\n", 0, ""},
    {"query", {"q"}, "? p(a) ?\np(a) q\np(b)\nSATISFIABLE\n", "p(a).\n", 0, ""},
    {"further arguments are ignored", {"p", "q"}, "p q\n", "p. \n", 0, ""},
    {"solver run up to its statistics", {"colour"}, kClaspRun,
     "\n\n\n\ncolour(1,red). colour(2,blue). \n\ncolour(1,blue). colour(2,red). \n"
     "\n\n\n\nANSWER SET FOUND\n",
     0, "syntax error\n"},
    {"bundled solver output", {"paint"}, "",
     "\n\n\n\npaint(2,green). paint(1,blue). paint(3,red). paint(4,green). \n"
     "\npaint(2,red). paint(1,blue). paint(3,green). paint(4,red). \n"
     "\npaint(1,green). paint(2,blue). paint(3,red). paint(4,blue). \n"
     "\n\n\n\nANSWER SET FOUND\n",
     0, "syntax error\n", Stdin::kColouringExample},
    {"unknown", {"p"}, "p\nUNKNOWN\n", "UNKNOWN\n", 0, ""},
    {"syntax error still reports", {"p"}, "p q", "p. \n", 0, "syntax error\n"},
    {"empty input", {"p"}, "", "\n", 0, "syntax error\n"},
    {"no argument: usage before any input", {}, "", "", 1, kUsage, Stdin::kEndlessZeros},
    {"help", {"--help"}, "", kUsage, 0, "", Stdin::kClosed, std::nullopt, true},
    {"short help", {"-h"}, "", kUsage, 0, "", Stdin::kClosed, std::nullopt, true},
    {"help among more arguments is a filter list", {"--help", "p"}, "p\n", "\n", 0, ""},
    {"version", {"--version"}, "", "answerfilter " ANSWERFILTER_VERSION "\n", 0, "", Stdin::kClosed},
    {"standard input closed", {"p"}, "", "", 2, "input in flex scanner failed\n", Stdin::kClosed},
    {"standard input a directory", {"p"}, "", "", 2, "input in flex scanner failed\n", Stdin::kDirectory},
    {"report to a full device", {"p"}, "p\nSATISFIABLE\n", "", 2,
     "answerfilter: standard output: No space left on device\n", Stdin::kText, "/dev/full"},
    {"help to a full device", {"--help"}, "", "", 2,
     "answerfilter: standard output: No space left on device\n", Stdin::kClosed, "/dev/full"},
};

TEST(EndToEnd, Table) {
    for (const EndToEndCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RunSpec spec;
        spec.program = ANSWERFILTER_BIN;
        spec.args = c.args;
        spec.stdinText = c.input;
        spec.closeStdin = c.in == Stdin::kClosed;
        if (c.in == Stdin::kDirectory) spec.stdinPath = "/";
        if (c.in == Stdin::kEndlessZeros) spec.stdinPath = "/dev/zero";
        if (c.in == Stdin::kColouringExample) spec.stdinPath = EXAMPLES_DIR "/colouring.out";
        spec.stdoutPath = c.stdoutPath;
        RunResult result = runProgram(spec);
        if (c.outIsPrefix) {
            EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
            EXPECT_GT(result.out.size(), c.out.size());
        } else {
            EXPECT_EQ(result.out, c.out);
        }
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
    }
}

// An input that breaks the grammar on its first line and never ends: the
// program must stop reading at the error, not wait for the end of input.
TEST(EndToEnd, StopsAtTheErrorOfAnEndlessInput) {
    std::string dir = makeTempDir();
    std::string fifo = dir + "/input";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int writer = open(fifo.c_str(), O_RDWR);  // holds the pipe open: no end of input
    ASSERT_GE(writer, 0);
    std::string start = "p(f(a))\nSATISFIABLE\n";
    ASSERT_EQ(write(writer, start.data(), start.size()), static_cast<ssize_t>(start.size()));
    RunSpec spec;
    spec.program = ANSWERFILTER_BIN;
    spec.args = {"p"};
    spec.stdinPath = fifo;
    RunResult result = runProgram(spec);
    close(writer);
    unlink(fifo.c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(result.out, "\n");
    EXPECT_EQ(result.err, "syntax error\n");
    EXPECT_EQ(result.status, 0);
}

}  // namespace
