// Whole runs of the built factconv binary: files, messages and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "run_program.h"

namespace {

enum class OutIs { separate, hardLinkToIn, symlinkToIn };

// One run; a row names only what differs from a plain run with no input,
// no output file before or after, status 0 and nothing on the streams.
struct Case {
    const char* name = "";
    std::vector<std::string> args = {};  // {in}, {out} and {dir} stand for paths of the run
    std::optional<std::string> facts = std::nullopt;      // written to {in} when set
    std::optional<std::string> outBefore = std::nullopt;  // {out} holds this before the run when set
    std::optional<std::string> outAfter = std::nullopt;   // expected content of {out}; unset: must not exist
    int status = 0;
    std::string err = "";  // expected standard error, paths expanded
    std::string stdinText = "";
    OutIs outIs = OutIs::separate;
    bool stdinFromOut = false;    // standard input is {out} itself
    std::string stdoutStart = "";  // standard output starts with this; empty: nothing
    std::optional<std::string> stdoutPath = std::nullopt;  // standard output goes to this file
    bool closeStdin = false;
};

std::string expand(std::string text, const std::string& dir) {
    const std::pair<std::string, std::string> names[] = {
        {"{in}", dir + "/facts.lp"}, {"{out}", dir + "/out.txt"}, {"{dir}", dir}};
    for (const auto& [from, to] : names) {
        for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    }
    return text;
}

const std::string kUsageError = "Not enough input arguments: inputfile outputfile vocabulary!\n";

const Case kCases[] = {
    {.name = "worked example",
     .args = {"{in}", "{out}", "Edge[2]", "Node", "Node", "Node", "f", "Color", "f", "MaxTime", "p",
             "Reach", "Empty", "p", "Pending", "Num[1]..[5]", "Time[0]..[MaxTime]",
             "Span[Step]..[Step]"},
     .facts = "% facts for the example\nedge(b,c). edge(a,b).\nedge(a,b).\n"
              "color(b,green). color(a,red).\nmaxTime(10).\nreach(b). reach(a).\n"
              "step(4). step(0). step(2).\n",
     .outAfter = "Data:\nEdge = {A,B; B,C}\nNode = {A; B; C}\nColor = {A->Red;B->Green;}\n"
                 "MaxTime = 10\nPartial:\nReach = {A; B}\n { }\nData:\nEmpty = { }\nNum = {1..5}\n"
                 "Time = {0..10}\nSpan = {0..4}\n",
     .status = 0},
    {.name = "output replaced",
     .args = {"{in}", "{out}", "P"},
     .facts = "p(a).\r\np(b).\r\n",
     .outBefore = "old text that is longer",
     .outAfter = "Data:\nP = {A; B}\n",
     .status = 0},
    {.name = "only a flag word",
     .args = {"{in}", "{out}", "f"},
     .facts = "p(a).",
     .outAfter = "Data:\n",
     .status = 0},
    {.name = "empty input",
     .args = {"{in}", "{out}", "P"},
     .facts = "",
     .outAfter = "Data:\nP = { }\n",
     .status = 0},
    {.name = "two arguments",
     .args = {"{in}", "{out}"},
     .facts = "p(a).",
     .status = 1,
     .err = kUsageError},
    {.name = "two arguments leave the output alone",
     .args = {"{in}", "{out}"},
     .facts = "p(a).",
     .outBefore = "keep",
     .outAfter = "keep",
     .status = 1,
     .err = kUsageError},
    {.name = "no arguments",
     .args = {},
     .status = 1,
     .err = kUsageError},
    {.name = "help among other words",
     .args = {"--help", "{out}"},
     .status = 1,
     .err = kUsageError},
    {.name = "typed declaration short of words",
     .args = {"{in}", "{out}", "P[3]", "A"},
     .facts = "p(a).",
     .outBefore = "keep",
     .outAfter = "keep",
     .status = 1,
     .err = "factconv: P[3]: declares 3 type names but 1 word follows\n"},
    {.name = "missing input reads standard input",
     .args = {"{dir}/missing", "{out}", "P"},
     .outAfter = "Data:\nP = {A}\n",
     .status = 0,
     .err = "factconv: {dir}/missing: No such file or directory; reading standard input\n",
     .stdinText = "p(a)."},
    {.name = "dash reads standard input quietly",
     .args = {"-", "{out}", "P"},
     .outAfter = "Data:\nP = {B}\n",
     .status = 0,
     .stdinText = "p(b)."},
    {.name = "output is the input",
     .args = {"{in}", "{in}", "P"},
     .facts = "p(a).",
     .status = 1,
     .err = "factconv: {in}: is the input file; not overwritten\n"},
    {.name = "output is a hard link to the input",
     .args = {"{in}", "{out}", "P"},
     .facts = "p(a).",
     .outAfter = "p(a).",
     .status = 1,
     .err = "factconv: {out}: is the input file; not overwritten\n",
     .outIs = OutIs::hardLinkToIn},
    {.name = "output is a symbolic link to the input",
     .args = {"{in}", "{out}", "P"},
     .facts = "p(a).",
     .outAfter = "p(a).",
     .status = 1,
     .err = "factconv: {out}: is the input file; not overwritten\n",
     .outIs = OutIs::symlinkToIn},
    {.name = "output is the standard input read instead",
     .args = {"-", "{out}", "P"},
     .outBefore = "p(c).",
     .outAfter = "p(c).",
     .status = 1,
     .err = "factconv: {out}: is the input file; not overwritten\n",
     .stdinFromOut = true},
    {.name = "output cannot be opened",
     .args = {"{in}", "{dir}/none/out", "P"},
     .facts = "p(a).",
     .status = 2,
     .err = "factconv: {dir}/none/out: No such file or directory\n"},
    {.name = "output names a file as a folder",
     .args = {"{in}", "{in}/", "P"},
     .facts = "p(a).",
     .status = 2,
     .err = "factconv: {in}/: Is a directory\n"},
    {.name = "output write fails",
     .args = {"{in}", "/dev/full", "P"},
     .facts = "p(a).",
     .status = 2,
     .err = "factconv: /dev/full: No space left on device\n"},
    {.name = "input read fails: the old output stays",
     .args = {"{dir}", "{out}", "P"},
     .outBefore = "OLD\n",
     .outAfter = "OLD\n",
     .status = 2,
     .err = "input in flex scanner failed\n"},
    {.name = "compound facts are skipped with one warning",
     .args = {"{in}", "{out}", "P", "Q"},
     .facts = "p(a). p(f(a),b). q(1). p((1,2)).\n",
     .outAfter = "Data:\nP = {A}\nQ = {1}\n",
     .status = 0,
     .err = "factconv: 2 facts with compound arguments skipped, the first: p(f(a),b)\n"},
    {.name = "skipped rules and an open atom: one warning line each, after the compound one",
     .args = {"{in}", "{out}", "P"},
     .facts = "p(a;f(b)).\n:-p(a).\nq :- r. p(c;d). p(e\n",
     .outAfter = "Data:\nP = {A; C; D}\n",
     .status = 0,
     .err = "factconv: 1 fact with compound arguments skipped: p(a;f(b))\n"
            "factconv: 2 rules skipped, the first: :-p(a).\n"
            "factconv: line 3: atom without a closing parenthesis skipped, 4 bytes from its name to the end of the input\n"},
    {.name = "no warnings when the structure cannot be written",
     .args = {"{in}", "/dev/full", "P"},
     .facts = "p(f(a)). a :- b. p(",
     .status = 2,
     .err = "factconv: /dev/full: No space left on device\n"},
    {.name = "no warning when the structure cannot be written",
     .args = {"{in}", "/dev/full", "P"},
     .facts = "p(f(a)).",
     .status = 2,
     .err = "factconv: /dev/full: No space left on device\n"},
    {.name = "standard input closed",
     .args = {"-", "{out}", "P"},
     .status = 2,
     .err = "input in flex scanner failed\n",
     .closeStdin = true},
    {.name = "help",
     .args = {"--help"},
     .status = 0,
     .stdoutStart = "Usage: factconv INPUTFILE OUTPUTFILE WORD...\n"},
    {.name = "short help",
     .args = {"-h"},
     .status = 0,
     .stdoutStart = "Usage: factconv INPUTFILE OUTPUTFILE WORD...\n"},
    {.name = "version",
     .args = {"--version"},
     .status = 0,
     .stdoutStart = "factconv 1."},
    {.name = "help to a full device",
     .args = {"--help"},
     .status = 2,
     .err = "factconv: standard output: No space left on device\n",
     .stdoutPath = "/dev/full"},
};

TEST(FactconvEndToEnd, Runs) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string dir = makeTempDir();
        std::string in = expand("{in}", dir), out = expand("{out}", dir);
        if (c.facts) writeFile(in, *c.facts);
        if (c.outIs == OutIs::hardLinkToIn) {
            ASSERT_EQ(link(in.c_str(), out.c_str()), 0);
        }
        if (c.outIs == OutIs::symlinkToIn) {
            ASSERT_EQ(symlink(in.c_str(), out.c_str()), 0);
        }
        if (c.outBefore) writeFile(out, *c.outBefore);

        RunSpec run;
        run.program = FACTCONV_BIN;
        for (const std::string& a : c.args) run.args.push_back(expand(a, dir));
        run.stdinText = c.stdinText;
        if (c.stdinFromOut) run.stdinPath = out;
        run.stdoutPath = c.stdoutPath;
        run.closeStdin = c.closeStdin;
        RunResult r = runProgram(run);

        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, expand(c.err, dir));
        EXPECT_EQ(r.out.substr(0, c.stdoutStart.size()), c.stdoutStart);
        if (c.stdoutStart.empty()) {
            EXPECT_EQ(r.out, "");
        }
        if (c.outAfter) {
            EXPECT_EQ(access(out.c_str(), F_OK), 0);
            EXPECT_EQ(readFile(out), *c.outAfter);
        } else {
            EXPECT_NE(access(out.c_str(), F_OK), 0) << out << " was created";
        }
        if (c.facts) {
            EXPECT_EQ(readFile(in), *c.facts);
        }
        std::string cleanup = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cleanup.c_str()), 0);
    }
}

// Inputs far beyond any buffer, and bytes that no rule names: each must come
// through whole, in one run of the binary under the sanitizers too.
TEST(FactconvEndToEnd, LargeAndBinaryInputs) {
    using namespace std::string_literals;
    struct BigCase {
        const char* name;
        std::vector<std::string> words;
        std::string facts;
        std::string structure;
    };
    std::vector<BigCase> cases;
    std::string identifier(64 << 20, 'x');
    cases.push_back({"an identifier of 64 MiB", {"P"}, "p(" + identifier + ").\n",
                     "Data:\nP = {X" + identifier.substr(1) + "}\n"});
    identifier = std::string();
    std::string line;
    const size_t kAtoms = 10'000'000;
    line.reserve(kAtoms * 5);
    for (size_t i = 0; i < kAtoms; ++i) line += i % 3 == 0 ? "p(c) " : i % 3 == 1 ? "p(a) " : "p(b) ";
    cases.push_back({"a line of 10 million atoms", {"P[1]", "T", "T"}, std::move(line),
                     "Data:\nP = {A; B; C}\nT = {A; B; C}\n"});
    cases.push_back({"NUL and high bytes everywhere", {"P", "Q", "R\xc3\xa9"},
                     "\0p(\x80\xff" "a\0,b\xc3)\0.\n% c\xff\0mment(x)\n\xe9q(\0z\x80)\xfe\n"s,
                     "Data:\nP = {A,B}\nQ = {Z}\nR\xc3\xa9 = { }\n"});
    for (const BigCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = makeTempDir();
        writeFile(dir + "/facts.lp", c.facts);
        RunSpec run;
        run.program = FACTCONV_BIN;
        run.args = {dir + "/facts.lp", dir + "/out.txt"};
        run.args.insert(run.args.end(), c.words.begin(), c.words.end());
        RunResult r = runProgram(run);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(describeDifference(readFile(dir + "/out.txt"), c.structure), "");
        std::string cleanup = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cleanup.c_str()), 0);
    }
}

// The binary started with argv, standard input on stdinFd and standard error
// into errPath; returns its process id.
pid_t spawn(const std::vector<std::string>& args, int stdinFd, const std::string& errPath) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (dup2(stdinFd, 0) < 0 || err < 0 || dup2(err, 2) < 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(FACTCONV_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(FACTCONV_BIN, argv.data());
    _exit(127);
}

// Exit status, or 128 + the signal that ended it.
int waitFor(pid_t pid) {
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// A run that ends before the structure is written leaves an existing output
// file as it was: stopped by Ctrl-C in the middle of its input, or by a
// read that fails after some facts came in.
TEST(FactconvEndToEnd, OutputKeptWhenTheRunEndsEarly) {
    std::string dir = makeTempDir(), out = dir + "/out.txt", err = dir + "/err.txt";
    std::string facts;
    for (int i = 0; i < 20000; ++i) facts += "p(a" + std::to_string(i) + ").\n";
    {
        SCOPED_TRACE("interrupted");
        writeFile(out, "OLD\n");
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = spawn({"-", out, "P"}, fds[0], err);
        close(fds[0]);
        // The write returns once the reader has taken most of it, so the
        // output is open and the scan under way; the pipe stays open.
        signal(SIGPIPE, SIG_IGN);
        ASSERT_EQ(write(fds[1], facts.data(), facts.size()), static_cast<ssize_t>(facts.size()));
        kill(pid, SIGINT);
        EXPECT_EQ(waitFor(pid), 128 + SIGINT);
        close(fds[1]);
        EXPECT_EQ(readFile(out), "OLD\n");
        unlink(err.c_str());
        std::string listing = dir + ".listing";
        ASSERT_EQ(std::system(("ls -A '" + dir + "' > '" + listing + "'").c_str()), 0);
        EXPECT_EQ(readFile(listing), "out.txt\n") << "a new file was left beside the output";
        unlink(listing.c_str());
    }
    {
        // A Unix socket whose peer closes with bytes it never read: the facts
        // sent before arrive, then the next read fails with ECONNRESET.
        SCOPED_TRACE("read fails after input");
        writeFile(out, "OLD\n");
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        ASSERT_EQ(write(fds[1], facts.data(), 4000), 4000);
        ASSERT_EQ(write(fds[0], "x", 1), 1);  // unread by the peer
        close(fds[1]);
        pid_t pid = spawn({"-", out, "P"}, fds[0], err);
        close(fds[0]);
        EXPECT_EQ(waitFor(pid), 2);
        EXPECT_EQ(readFile(err), "input in flex scanner failed\n");
        EXPECT_EQ(readFile(out), "OLD\n");
    }
    std::string cleanup = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cleanup.c_str()), 0);
}

#if defined(__SANITIZE_ADDRESS__)
#define FACTCONV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FACTCONV_SANITIZED 1
#endif
#endif

// Near the end of memory every message still gets out: a usage error with
// its own message and status, and a conversion that runs out with "out of
// memory" and status 2, the old output kept. The limit is found from the
// binary itself: the least address space (in KiB, to 100) in which it loads.
TEST(FactconvEndToEnd, OutOfMemory) {
#ifdef FACTCONV_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
#endif
    auto under = [](long kib, const std::vector<std::string>& args) {
        RunSpec run;
        run.program = "/bin/sh";
        run.args = {"-c", "ulimit -v " + std::to_string(kib) + " && exec \"$@\"", "sh", FACTCONV_BIN};
        run.args.insert(run.args.end(), args.begin(), args.end());
        return runProgram(run);
    };
    long low = 1000, high = 1000;  // the loader fails at low and succeeds at high
    while (under(high, {}).status == 127) {
        low = high;
        high *= 2;
        ASSERT_LT(high, 1L << 22) << "factconv does not start under any limit";
    }
    while (high - low > 100) {
        long mid = (low + high) / 2;
        (under(mid, {}).status == 127 ? low : high) = mid;
    }
    std::string dir = makeTempDir();
    writeFile(dir + "/out.txt", "OLD\n");
    writeFile(dir + "/big.lp", "p(" + std::string(16 << 20, 'x') + ").\n");
    RunResult usage = under(high + 200, {"in", "out"});
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.err, kUsageError);
    RunResult typed = under(high + 200, {"in", "out", "P[2]"});
    EXPECT_EQ(typed.status, 1);
    EXPECT_EQ(typed.err, "factconv: P[2]: declares 2 type names but 0 words follow\n");
    // The old output stays, a missing one is not created, and no new file
    // is left beside either.
    for (const char* out : {"out.txt", "new.txt"}) {
        SCOPED_TRACE(out);
        RunResult conversion = under(high + 500, {dir + "/big.lp", dir + "/" + out, "P"});
        EXPECT_EQ(conversion.status, 2);
        EXPECT_EQ(conversion.err, "factconv: out of memory\n");
        EXPECT_EQ(readFile(dir + "/out.txt"), "OLD\n");
        std::string listing = dir + "/listing";
        ASSERT_EQ(std::system(("ls '" + dir + "' > '" + listing + "'").c_str()), 0);
        EXPECT_EQ(readFile(listing), "big.lp\nlisting\nout.txt\n");
        unlink(listing.c_str());
    }
    // Nothing of a rule is stored, nor of a fact whose name nothing sees, so
    // a long one costs little beyond its text: 3M arguments (6 MB) run in
    // 40 MB above the floor, where holding them as atoms took 74 MB (the
    // rule) and 200 MB (the fact).
    std::string arguments = "p(a";
    for (int i = 1; i < 3000000; ++i) arguments += ",a";
    for (const std::string& statement : {":- " + arguments + ").", arguments + ")."}) {
        SCOPED_TRACE(statement.substr(0, 8));
        writeFile(dir + "/long.lp", statement + "\nq(b).\n");
        RunResult longOne = under(high + 40000, {dir + "/long.lp", dir + "/out.txt", "Q"});
        EXPECT_EQ(longOne.status, 0) << longOne.err;
        EXPECT_EQ(readFile(dir + "/out.txt"), "Data:\nQ = {B}\n");
    }
    // A long fact whose name is read holds the ids of its arguments, a byte
    // each for few distinct texts, and not its text: it runs within twice
    // its size above the floor, where views of its arguments took 80 MB.
    writeFile(dir + "/long.lp", arguments + ").\nq(b).\n");
    RunResult readOne = under(high + 12000, {dir + "/long.lp", dir + "/out.txt", "P", "Q"});
    EXPECT_EQ(readOne.status, 0) << readOne.err;
    std::string elements = "A";
    for (int i = 1; i < 3000000; ++i) elements += ",A";
    EXPECT_TRUE(readFile(dir + "/out.txt") == "Data:\nP = {" + elements + "}\nQ = {B}\n");
    std::string cleanup = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cleanup.c_str()), 0);
}

}  // namespace
