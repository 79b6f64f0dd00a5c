// Whole runs of the built factconv binary: files, messages and exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "run_program.h"

namespace {

enum class OutIs { separate, hardLinkToIn, symlinkToIn };

struct Case {
    const char* name;
    std::vector<std::string> args;  // {in}, {out} and {dir} stand for paths of the run
    std::optional<std::string> facts;      // written to {in} when set
    std::optional<std::string> outBefore;  // {out} holds this before the run when set
    std::optional<std::string> outAfter;   // expected content of {out}; unset: must not exist
    int status;
    std::string err;
    std::string stdinText = "";
    OutIs outIs = OutIs::separate;
    bool stdinFromOut = false;
    std::string stdoutStart = "";
    std::optional<std::string> stdoutPath = std::nullopt;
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
    {"worked example",
     {"{in}", "{out}", "Edge[2]", "Node", "Node", "Node", "f", "Color", "f", "MaxTime", "p",
      "Reach", "Empty", "p", "Pending", "Num[1]..[5]", "Time[0]..[MaxTime]",
      "Span[Step]..[Step]"},
     "% facts for the example\nedge(b,c). edge(a,b).\nedge(a,b).\n"
     "color(b,green). color(a,red).\nmaxTime(10).\nreach(b). reach(a).\n"
     "step(4). step(0). step(2).\n",
     std::nullopt,
     "Data:\nEdge = {A,B; B,C}\nNode = {A; B; C}\nColor = {A->Red;B->Green;}\n"
     "MaxTime = 10\nPartial:\nReach = {A; B}\n { }\nData:\nEmpty = { }\nNum = {1..5}\n"
     "Time = {0..10}\nSpan = {0..4}\n",
     0, ""},
    {"output replaced", {"{in}", "{out}", "P"}, "p(a).\r\np(b).\r\n", "old text that is longer",
     "Data:\nP = {A; B}\n", 0, ""},
    {"only a flag word", {"{in}", "{out}", "f"}, "p(a).", std::nullopt, "Data:\n", 0, ""},
    {"empty input", {"{in}", "{out}", "P"}, "", std::nullopt, "Data:\nP = { }\n", 0, ""},
    {"two arguments", {"{in}", "{out}"}, "p(a).", std::nullopt, std::nullopt, 1, kUsageError},
    {"two arguments leave the output alone", {"{in}", "{out}"}, "p(a).", "keep", "keep", 1,
     kUsageError},
    {"no arguments", {}, std::nullopt, std::nullopt, std::nullopt, 1, kUsageError},
    {"help among other words", {"--help", "{out}"}, std::nullopt, std::nullopt, std::nullopt, 1,
     kUsageError},
    {"typed declaration short of words", {"{in}", "{out}", "P[3]", "A"}, "p(a).", "keep", "keep",
     1, "factconv: P[3]: declares 3 type names but 1 word follows\n"},
    {"missing input reads standard input", {"{dir}/missing", "{out}", "P"}, std::nullopt,
     std::nullopt, "Data:\nP = {A}\n", 0,
     "factconv: {dir}/missing: No such file or directory; reading standard input\n", "p(a)."},
    {"dash reads standard input quietly", {"-", "{out}", "P"}, std::nullopt, std::nullopt,
     "Data:\nP = {B}\n", 0, "", "p(b)."},
    {"output is the input", {"{in}", "{in}", "P"}, "p(a).", std::nullopt, std::nullopt, 1,
     "factconv: {in}: is the input file; not overwritten\n"},
    {"output is a hard link to the input", {"{in}", "{out}", "P"}, "p(a).", std::nullopt,
     "p(a).", 1, "factconv: {out}: is the input file; not overwritten\n", "",
     OutIs::hardLinkToIn},
    {"output is a symbolic link to the input", {"{in}", "{out}", "P"}, "p(a).", std::nullopt,
     "p(a).", 1, "factconv: {out}: is the input file; not overwritten\n", "",
     OutIs::symlinkToIn},
    {"output is the standard input read instead", {"-", "{out}", "P"}, std::nullopt, "p(c).",
     "p(c).", 1, "factconv: {out}: is the input file; not overwritten\n", "", OutIs::separate,
     true},
    {"output cannot be opened", {"{in}", "{dir}/none/out", "P"}, "p(a).", std::nullopt,
     std::nullopt, 2, "factconv: {dir}/none/out: No such file or directory\n"},
    {"output write fails", {"{in}", "/dev/full", "P"}, "p(a).", std::nullopt, std::nullopt, 2,
     "factconv: /dev/full: No space left on device\n"},
    {"input read fails", {"{dir}", "{out}", "P"}, std::nullopt, "keep", "", 2,
     "input in flex scanner failed\n"},
    {"standard input closed", {"-", "{out}", "P"}, std::nullopt, std::nullopt, "", 2,
     "input in flex scanner failed\n", "", OutIs::separate, false, "", std::nullopt, true},
    {"help", {"--help"}, std::nullopt, std::nullopt, std::nullopt, 0, "", "", OutIs::separate,
     false, "Usage: factconv INPUTFILE OUTPUTFILE WORD...\n"},
    {"short help", {"-h"}, std::nullopt, std::nullopt, std::nullopt, 0, "", "",
     OutIs::separate, false, "Usage: factconv INPUTFILE OUTPUTFILE WORD...\n"},
    {"version", {"--version"}, std::nullopt, std::nullopt, std::nullopt, 0, "", "",
     OutIs::separate, false, "factconv 1."},
    {"help to a full device", {"--help"}, std::nullopt, std::nullopt, std::nullopt, 2,
     "factconv: standard output: No space left on device\n", "", OutIs::separate, false, "",
     "/dev/full"},
};

TEST(EndToEnd, Runs) {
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
TEST(EndToEnd, LargeAndBinaryInputs) {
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
                     "\0p\x80(\xff" "a\0,b\xc3)\0.\n% c\xff\0mment(x)\n\xe9q(\0z\x80)\xfe\n"s,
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

}  // namespace
