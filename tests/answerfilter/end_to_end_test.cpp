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

const std::string kUsage = "Usage: answerfilter [--optimal | --last] [--stream] [--costs] FILTERLIST < SOLVER-OUTPUT\n";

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

// What clingo 0 -V0 prints for a program with negative numbers, classical
// negation, strings with blanks and escapes, nested terms and tuples.
const std::string kTermsRun =
    "-rain(rome) rain(berlin) person(\"Alice Smith\") person(\"Bob \\\"the\\\" Builder\") temp(rome,12) "
    "temp(berlin,-3) at(pos(0,0),-1) move((1,a),()) pick(\"Bob \\\"the\\\" Builder\")\n"
    "-rain(rome) rain(berlin) person(\"Alice Smith\") person(\"Bob \\\"the\\\" Builder\") temp(rome,12) "
    "temp(berlin,-3) at(pos(0,0),-1) move((1,a),()) pick(\"Alice Smith\")\n"
    "SATISFIABLE\n";

const std::vector<EndToEndCase> kCases = {
    {"listing", {"p,r"}, "p(a,b) q r(x)\nSATISFIABLE\n", "p(a,b). r(x). \nANSWER SET FOUND\n", 0, ""},
    {"query", {"q"}, "? p(a) ?\np(a) q\np(b)\nSATISFIABLE\n", "p(a).\n", 0, ""},
    {"further arguments are ignored", {"p", "q"}, "p q\n", "p. \n", 0, ""},
    // The full output: banner, "Answer:" lines and statistics are the solver's.
    {"solver run with its statistics", {"colour"}, kClaspRun,
     "colour(1,red). colour(2,blue). \ncolour(1,blue). colour(2,red). \nANSWER SET FOUND\n", 0, ""},
    {"bundled solver output", {"paint"}, "",
     "paint(2,green). paint(1,blue). paint(3,red). paint(4,green). \n"
     "paint(2,red). paint(1,blue). paint(3,green). paint(4,red). \n"
     "paint(1,green). paint(2,blue). paint(3,red). paint(4,blue). \n"
     "ANSWER SET FOUND\n",
     0, "", Stdin::kColouringExample},
    // Terms as the grounder and solver print them (clingo 0 -V0).
    {"real solver output with terms", {"temp,-rain,person/1,at,move"}, kTermsRun,
     "-rain(rome). person(\"Alice Smith\"). person(\"Bob \\\"the\\\" Builder\"). temp(rome,12). "
     "temp(berlin,-3). at(pos(0,0),-1). move((1,a),()). \n"
     "-rain(rome). person(\"Alice Smith\"). person(\"Bob \\\"the\\\" Builder\"). temp(rome,12). "
     "temp(berlin,-3). at(pos(0,0),-1). move((1,a),()). \nANSWER SET FOUND\n",
     0, ""},
    {"signs: a minus before a name byte begins a word", {"temp,-rain,rain,a,-b,b"},
     "temp(berlin,-3) -rain(rome) rain(berlin) a-b - b\nSATISFIABLE\n",
     "temp(berlin,-3). -rain(rome). rain(berlin). a. -b. b. \nANSWER SET FOUND\n", 0, ""},
    {"primes, #inf and #sup", {"p',x'',q"}, "p'(1) x'' q(#inf,#sup) p\n", "p'(1). x''. q(#inf,#sup). \n", 0, ""},
    {"strings keep blanks, commas, parentheses and escapes", {"name"},
     "name(\"Alice Smith\") name( \"a, b) c\" , \"say \\\"hi\\\"\\\\\" )\n",
     "name(\"Alice Smith\"). name(\"a, b) c\",\"say \\\"hi\\\"\\\\\"). \n", 0, ""},
    {"nested terms and tuples, blanks between tokens dropped", {"at,move,one"},
     "at( pos(0, 0) , -1 ) move((1,a),()) one(( b , )) one((b))\n",
     "at(pos(0,0),-1). move((1,a),()). one((b,)). one((b)). \n", 0, ""},
    {"arity fields", {"p/0,p/2,-p/1,q/,q/x"}, "p p(a) p(a,(b,c)) -p(f(x)) q q(a)\n",
     "p. p(a,(b,c)). -p(f(x)). \n", 0, ""},
    {"query by printed form", {"p"}, "? at(pos(0, 0), -1) ?\nat(pos(0,0),-1) p\nSATISFIABLE\n",
     "at(pos(0,0),-1).\n", 0, ""},
    {"query: rain is not -rain", {"p"}, "? rain(rome) ?\n-rain(rome)\nSATISFIABLE\n", "\n", 0, ""},
    {"empty arguments and a trailing comma stay errors", {"p"}, "p(a) p(a,)\np\n", "p(a). \n", 1,
     "syntax error\n"},
    {"unknown", {"p"}, "p\nUNKNOWN\n", "UNKNOWN\n", 0, ""},
    {"syntax error still reports, with status 1", {"p"}, "p q", "p. \n", 1, "syntax error\n"},
    {"empty input", {"p"}, "", "", 1, "answerfilter: no input (the solver printed nothing)\n"},
    {"no argument: usage before any input", {}, "", "", 1, kUsage, Stdin::kEndlessZeros},
    {"help", {"--help"}, "", kUsage, 0, "", Stdin::kClosed, std::nullopt, true},
    {"short help", {"-h"}, "", kUsage, 0, "", Stdin::kClosed, std::nullopt, true},
    {"help before a filter list", {"--help", "p"}, "", kUsage, 0, "", Stdin::kClosed, std::nullopt, true},
    // Options stand before the filter list; a filter list may begin with
    // one minus but not with two.
    {"optimal", {"--optimal", "p"}, "p(1) q\nOptimization: 5\np(2)\nOptimization: 3\np(3)\nOptimization: 3\nOPTIMUM FOUND\n",
     "p(2). \np(3). \nOPTIMUM FOUND\n", 0, ""},
    {"last, query answered from it at OPTIMUM FOUND", {"--last", "--stream", "q"},
     "? p(3) ?\np(1) q\np(3)\nOPTIMUM FOUND\n", "p(3).\nOPTIMUM FOUND\n", 0, ""},
    {"stream", {"--stream", "p"}, "p(1) q\np(2)\nSATISFIABLE\n", "p(1). \np(2). \nANSWER SET FOUND\n", 0, ""},
    {"a filter list with one minus", {"-rain"}, "-rain(rome) rain(oslo)\n", "-rain(rome). \n", 0, ""},
    {"-h among more arguments is a filter list", {"-h", "p"}, "-h p\n", "-h. \n", 0, ""},
    {"unknown option", {"--optimum", "p"}, "", "", 1, "answerfilter: unknown option: --optimum\n" + kUsage,
     Stdin::kEndlessZeros},
    {"an option after the filter list", {"p", "--stream"}, "", "", 1,
     "answerfilter: options stand before FILTERLIST: --stream\n" + kUsage, Stdin::kEndlessZeros},
    {"optimal and last together", {"--optimal", "--last", "p"}, "", "", 1,
     "answerfilter: --optimal and --last cannot be combined\n" + kUsage, Stdin::kEndlessZeros},
    {"options without a filter list", {"--stream"}, "", "", 1, kUsage, Stdin::kEndlessZeros},
    {"version", {"--version"}, "", "answerfilter " ANSWERFILTER_VERSION "\n", 0, "", Stdin::kClosed},
    {"standard input closed", {"p"}, "", "", 2, "input in flex scanner failed\n", Stdin::kClosed},
    {"standard input a directory", {"p"}, "", "", 2, "input in flex scanner failed\n", Stdin::kDirectory},
    {"report to a full device", {"p"}, "p\nSATISFIABLE\n", "", 2,
     "answerfilter: standard output: No space left on device\n", Stdin::kText, "/dev/full"},
    {"help to a full device", {"--help"}, "", "", 2,
     "answerfilter: standard output: No space left on device\n", Stdin::kClosed, "/dev/full"},
};

TEST(AnswerfilterEndToEnd, Table) {
    for (const EndToEndCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RunSpec request;
        request.program = ANSWERFILTER_BIN;
        request.args = c.args;
        request.stdinText = c.input;
        request.closeStdin = c.in == Stdin::kClosed;
        if (c.in == Stdin::kDirectory) request.stdinPath = "/";
        if (c.in == Stdin::kEndlessZeros) request.stdinPath = "/dev/zero";
        if (c.in == Stdin::kColouringExample) request.stdinPath = EXAMPLES_DIR "/colouring.out";
        request.stdoutPath = c.stdoutPath;
        RunResult result = runProgram(request);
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
TEST(AnswerfilterEndToEnd, StopsAtTheErrorOfAnEndlessInput) {
    std::string dir = makeTempDir();
    std::string fifo = dir + "/input";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int writer = open(fifo.c_str(), O_RDWR);  // holds the pipe open: no end of input
    ASSERT_GE(writer, 0);
    std::string start = "p(a,)\nSATISFIABLE\n";
    ASSERT_EQ(write(writer, start.data(), start.size()), static_cast<ssize_t>(start.size()));
    RunSpec request;
    request.program = ANSWERFILTER_BIN;
    request.args = {"p"};
    request.stdinPath = fifo;
    RunResult result = runProgram(request);
    close(writer);
    unlink(fifo.c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(result.out, "\n");
    EXPECT_EQ(result.err, "syntax error\n");
    EXPECT_EQ(result.status, 1);
}

// Inputs far beyond any buffer, and bytes the grammar has no use for: the
// report must come out whole, in one run of the binary under the sanitizers too.
TEST(AnswerfilterEndToEnd, LargeAndBinaryInputs) {
    using namespace std::string_literals;
    struct BigCase {
        const char* name;
        std::string filter;
        std::string input;
        std::string out;
    };
    std::vector<BigCase> cases;
    {
        // Listed as an argument, and passed over as the name of an atom.
        std::string identifier(64 << 20, 'i');
        cases.push_back({"an identifier of 64 MiB", "x,z",
                         "a\nx(" + identifier + ") " + identifier + " z\nSATISFIABLE\n",
                         "\nx(" + identifier + "). z. \nANSWER SET FOUND\n"});
    }
    {
        const size_t kPairs = 5'000'000;
        std::string line, listed;
        line.reserve(kPairs * 11);
        listed.reserve(kPairs * 10);
        for (size_t i = 0; i < kPairs; ++i) {
            line += i % 2 ? "p(a,b) q " : "p(b,a) q ";
            listed += i % 2 ? "p(a,b). " : "p(b,a). ";
        }
        cases.push_back({"a line of 10 million atoms", "p", "first\n" + line + "\nSATISFIABLE\n",
                         "\n" + listed + "\nANSWER SET FOUND\n"});
    }
    {
        std::string input, out;
        for (int i = 0; i < 100'000; ++i) {
            std::string n = std::to_string(i);
            input += "Answer: " + n + "\np(" + n + ") q\n";
            out += "p(" + n + "). \n";  // each "Answer:" line is the solver's, not an answer set
        }
        cases.push_back({"100,000 answer sets", "p", input + "OPTIMUM FOUND\n", out + "OPTIMUM FOUND\n"});
    }
    {
        // The first answer set is read token by token, later ones byte by
        // byte. A high byte ends a name: the entry r\xc3\xa9 selects nothing.
        std::string line = "\0p\x80q(\xff" "a\0,\xc3" "b)\xfe\n\x80SATISFIABLE\n"s;
        cases.push_back({"NUL and high bytes everywhere", "p,q,SATISFIABLE,r\xc3\xa9",
                         line + line + "r\xc3\xa9\nSATISFIABLE\0\n"s,
                         "p. q(a,b). \nSATISFIABLE. \np. q(a,b). \nSATISFIABLE. \n\nANSWER SET FOUND\n"});
    }
    for (const BigCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunSpec request;
        request.program = ANSWERFILTER_BIN;
        request.args = {c.filter};
        request.stdinText = c.input;
        RunResult result = runProgram(request);
        EXPECT_EQ(describeDifference(result.out, c.out), "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

// Runs answerfilter inside a shell pipeline, under a time limit: a program
// that went on reading, or blocked on its output, is stopped and fails here.
TEST(AnswerfilterEndToEnd, EndsPromptlyInPipelines) {
    struct PipeCase {
        const char* name;
        std::string script;  // $0 is the program
        std::string input;
        std::string out;
        std::string err;
    };
    std::string lines;
    for (int i = 0; i < 2'000'000; ++i) lines += "p q\n";
    const std::vector<PipeCase> cases = {
        {"bad first line, then bytes without end",
         "{ printf 'p(a,)\\n'; exec cat /dev/zero; } | timeout 60 \"$0\" p; echo \"status $?\" >&2", "", "\n",
         "syntax error\nstatus 1\n"},
        // The reader leaves after one byte: a closed pipe ends the program
        // through SIGPIPE, as it ends any filter.
        {"reader of one byte", "timeout 60 \"$0\" p | head -c 1; echo \"status ${PIPESTATUS[0]}\" >&2", lines,
         "p", "status 141\n"},
        // An endless solver: a streamed listing ends when its reader does,
        // through SIGPIPE, or quietly at EPIPE where SIGPIPE is ignored.
        {"streamed into head", "yes 'p(1) q' | timeout 60 \"$0\" --stream p | head -n 3; "
         "echo \"status ${PIPESTATUS[1]}\" >&2", "", "p(1). \np(1). \np(1). \n", "status 141\n"},
        // Written in pieces of 5 bytes, so that the end of the reading
        // falls inside a line: that is no syntax error.
        {"streamed into head, SIGPIPE ignored", "trap '' PIPE; yes 'p(1) q' 2>/dev/null | dd bs=5 status=none "
         "2>/dev/null | timeout 60 \"$0\" --stream p | head -n 3; echo \"status ${PIPESTATUS[2]}\" >&2", "",
         "p(1). \np(1). \np(1). \n", "status 2\n"},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunSpec request;
        request.program = "/bin/bash";
        request.args = {"-c", c.script, ANSWERFILTER_BIN};
        request.stdinText = c.input;
        RunResult result = runProgram(request);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 0);
    }
}

}  // namespace
