// The solver's messages (its standard error merged by 2>&1) and its other
// output formats, on what gringo, clasp and clingo printed: the fixtures in
// solver_messages/ are their output saved as is. The program and the
// reference model must both give the report below at every read size.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "filter.h"
#include "reference_report.h"

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(SOLVER_MESSAGES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in.good() || in.eof()) << name;
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

const std::string kCompetition =
    "answerfilter: input: the solver's competition output (--outf=1) is not read; run the solver with --outf=0\n";
const std::string kJson =
    "answerfilter: input: the solver's JSON output (--outf=2) is not read; run the solver with --outf=0\n";

struct MessageCase {
    std::string name;
    std::string input;
    std::string filter;
    std::string out;
    std::string err;  // empty for status 0, else the message of status 1
};

std::vector<MessageCase> messageCases() {
    std::string undefQuiet = fixture("undef-quiet.txt");
    std::string models = "p(1). \np(1). \np(1). a. \np(1). a. \n";
    return {
        // An info message with its indented line and the empty line that ends it.
        {"undefined atom, quiet", undefQuiet, "p,a", models + "ANSWER SET FOUND\n", ""},
        {"undefined atom, full output", fixture("undef-full.txt"), "p,a", models + "ANSWER SET FOUND\n", ""},
        {"query answered from the first model, not the message", "? p(1) ?\n" + undefQuiet, "p", "p(1).\n", ""},
        // An error with a note before the empty line, then a "*** ERROR" line.
        {"unsafe rule, quiet", fixture("unsafe-quiet.txt"), "p", "UNKNOWN\n", ""},
        {"unsafe rule, full output", fixture("unsafe-full.txt"), "p", "UNKNOWN\n", ""},
        {"unsafe rule read from standard input", fixture("unsafe-stdin-quiet.txt"), "p", "UNKNOWN\n", ""},
        {"missing file", fixture("missing-file-quiet.txt"), "p", "UNKNOWN\n", ""},
        {"bad option", fixture("bad-option.txt"), "p", "", ""},
        {"missing file, clasp", fixture("clasp-missing-file.txt"), "p", "", ""},
        // The empty line that ends a message is not the empty model after it.
        {"message then an empty model", fixture("undefined-operation-quiet.txt"), "p", "\nANSWER SET FOUND\n", ""},
        {"a warning line before an empty model", fixture("brave-warn-quiet.txt"), "a,b", "\nOPTIMUM FOUND\n", ""},
        {"a warning line in the full output", fixture("brave-warn-full.txt"), "a,b", "\nOPTIMUM FOUND\n", ""},
        // A message after a status line begins no statistics.
        {"message after a status line", "SATISFIABLE\nx.lp:1:2: warning: w\n  y\n\np\n", "p",
         "p. \nANSWER SET FOUND\n", ""},
        {"message lines among the models", "p\n*** Warn : (clasp): w\np(2)\n", "p", "p. \np(2). \n", ""},
        {"a message line needs its line end", "p\n*** Warn", "p", "p. \n", "syntax error\n"},
        {"a message ended without its empty line", "x.lp:1:2-3:4: error: e\n  y\np\n", "p", "p. \n", ""},
        // Lines that only look like messages are answer sets, as before.
        {"no kind after the place", "x.lp:1:2: p\nq\n", "p,q", "p. \nq. \n", ""},
        {"a line without a column is the solver's information", "2: info: x\np\n", "p", "p. \n", ""},
        {"indented line without a message", "  p\n", "p", "p. \n", ""},
        {"two stars", "** p\n", "p", "p. \n", ""},
        {"an unclosed quote before the place", "\"x.lp:1:2: info: p\n", "p", "p. \n", ""},
        // The other formats: refused before any report line.
        {"competition format, full", fixture("competition-full.txt"), "a", "", kCompetition},
        {"competition format, quiet", fixture("competition-quiet.txt"), "a", "", kCompetition},
        {"competition format, quiet, no model", fixture("competition-unsat-quiet.txt"), "a", "", kCompetition},
        {"competition format, quiet, a model", fixture("competition-sat-quiet.txt"), "p", "", kCompetition},
        {"competition format after a message", fixture("competition-message-quiet.txt"), "p", "", kCompetition},
        {"JSON format", fixture("json.txt"), "a", "", kJson},
        {"ANSWER with an atom after it is an answer set", "ANSWER p\n", "p", "p. \n", ""},
        {"a later ANSWER line is an answer set", "p\nANSWER\n", "p,ANSWER", "p. \nANSWER. \n", ""},
        {"empty input", "", "p", "", "answerfilter: no input (the solver printed nothing)\n"},
        {"blanks alone are no empty input", " ", "p", "\n", "syntax error\n"},
    };
}

TEST(SolverMessages, ReportAtEveryBlockSizeAndAsTheReference) {
    for (const MessageCase& c : messageCases()) {
        ReferenceRun ref = referenceReport(c.input, c.filter);
        EXPECT_EQ(ref.out, c.out) << c.name << " (reference)";
        EXPECT_EQ(ref.err, c.err) << c.name << " (reference)";
        for (size_t blockSize : kBlockSizes) {
            SCOPED_TRACE(c.name + " / block " + std::to_string(blockSize));
            FilterResult result = runAnswerFilter(c.input, c.filter, blockSize, ReportOptions{});
            EXPECT_EQ(result.out.view(), c.out);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.status, c.err.empty() ? kExitOk : kExitSyntaxError);
        }
    }
}

// A message stands outside the solver's lines: between a model and its
// "Optimization:" line, or behind "Consequences:", it leaves the cost to the
// model, as if the message were not there.
TEST(SolverMessages, CostPassesOverAMessage) {
    const std::string info = "x.lp:1:2: info: i\n  r\n\n";
    const std::string warn = "*** Warn : (clasp): w\n";
    struct CostCase {
        std::string name;
        std::string input;
        bool optimal;
        std::string out;
    };
    const std::vector<CostCase> cases = {
        {"info message before the cost", "p(1)\n" + info + "Optimization: 3\np(2)\nOptimization: 1\n", false,
         "p(1). \nOptimization: 3\np(2). \nOptimization: 1\nANSWER SET FOUND\n"},
        {"warning behind the consequences", "p(1)\nConsequences: [1;2]\n" + warn + "Optimization: 2\n", false,
         "p(1). \nOptimization: 2\nANSWER SET FOUND\n"},
        {"the optimum across messages", "p(1)\n" + warn + "Optimization: 3\np(2)\n" + info +
         "Optimization: 1\nOPTIMUM FOUND\n", true, "p(2). \nOptimization: 1\nOPTIMUM FOUND\n"},
    };
    for (const CostCase& c : cases) {
        std::string input = c.input;
        if (input.find("FOUND") == std::string::npos) input += "SATISFIABLE\n";
        ReferenceOptions refOptions;
        refOptions.optimal = c.optimal;
        refOptions.costs = true;
        ReferenceRun ref = referenceReport(input, "p", refOptions);
        EXPECT_EQ(ref.out, c.out) << c.name << " (reference)";
        for (size_t blockSize : kBlockSizes) {
            SCOPED_TRACE(c.name + " / block " + std::to_string(blockSize));
            ReportOptions options;
            options.optimal = c.optimal;
            options.costs = true;
            FilterResult result = runAnswerFilter(input, "p", blockSize, options);
            EXPECT_EQ(result.out.view(), c.out);
            EXPECT_EQ(result.err, "");
        }
    }
}

// Refused formats write nothing under --stream either.
TEST(SolverMessages, RefusedBeforeAnyStreamedLine) {
    ReportOptions stream;
    stream.stream = true;
    FilterResult result = runAnswerFilter(fixture("competition-message-quiet.txt"), "p", 1, stream);
    EXPECT_EQ(result.out.view(), "");
    EXPECT_EQ(result.err, kCompetition);
}

}  // namespace
