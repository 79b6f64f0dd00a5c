// The report options in-process: which answer sets --optimal and --last
// keep, what --stream writes before a later line could hide it, at every
// block size, and against the plain reference reporter on random outputs.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "filter.h"
#include "reference_report.h"
#include "report.h"

namespace {

const std::string kSyntax = "syntax error\n";

// Each option is on when its letter occurs anywhere in the string, so order and repeats do not
// matter: "os" and "so" both give optimal and stream, and an empty string leaves every option at
// its default.
ReportOptions makeOptions(const std::string& letters) {
    ReportOptions options;
    options.optimal = letters.find('o') != std::string::npos;
    options.last = letters.find('l') != std::string::npos;
    options.stream = letters.find('s') != std::string::npos;
    options.costs = letters.find('c') != std::string::npos;
    return options;
}

// One table row: the option letters, the solver input and filter list, and the exact stdout and
// stderr wanted; an empty err stands for a run that must exit with kExitOk, any other for
// kExitSyntaxError.
struct OptionCase {
    const char* name;
    std::string options;  // o: --optimal, l: --last, s: --stream, c: --costs
    std::string input;
    std::string filter;
    std::string out;
    std::string err = "";
};

// Four models with costs 5 1, 3 9, 3 9 and 4 0; compared left to right, 3 9 is least (3 < 4 < 5),
// so --optimal keeps the tie p(2) and p(3) and drops p(4) although it comes last.
const std::string kOptimisation =
    "p(1)\nOptimization: 5 1\np(2)\nOptimization: 3 9\np(3)\nOptimization: 3 9\np(4)\nOptimization: 4 0\n"
    "OPTIMUM FOUND\n";

// In the wanted reports each listed atom is followed by ". ", a query answer line has "." and no
// trailing blank, and a SATISFIABLE line comes out as ANSWER SET FOUND.
const std::vector<OptionCase> kCases = {
    {"without options every model is listed", "", kOptimisation, "p", "p(1). \np(2). \np(3). \np(4). \nOPTIMUM FOUND\n"},
    {"optimal: the least cost, all of its models", "o", kOptimisation, "p", "p(2). \np(3). \nOPTIMUM FOUND\n"},
    {"optimal: costs compare left to right", "o", "p(1)\nOptimization: 3 0\np(2)\nOptimization: 2 9\nOPTIMUM FOUND\n",
     "p", "p(2). \nOPTIMUM FOUND\n"},
    {"optimal: a later, better cost drops the ties before it", "o",
     "p(1)\nOptimization: 4\np(2)\nOptimization: 4\np(3)\nOptimization: -1\n", "p", "p(3). \n"},
    {"optimal: no cost anywhere, every model counts", "o", "p(1)\n\np(2)\nSATISFIABLE\n", "p",
     "p(1). \n\np(2). \nANSWER SET FOUND\n"},
    {"optimal: a model without a cost loses to one with a cost", "o", "p(1)\np(2)\nOptimization: 7\np(3)\nSATISFIABLE\n",
     "p", "p(2). \nANSWER SET FOUND\n"},
    {"optimal: a cost before any model, or a second one, is ignored", "o",
     "Optimization: 1\np(1)\nOptimization: 5\nOptimization: 0\np(2)\nOptimization: 3\n", "p", "p(2). \n"},
    {"optimal: the query is answered from the first model of least cost", "o",
     "? p(2) ?\np(1)\nOptimization: 5\np(2) p(9)\nOptimization: 3\np(3)\nOptimization: 3\nOPTIMUM FOUND\n", "p",
     "p(2).\nOPTIMUM FOUND\n"},
    {"optimal: a query answered no", "o", "? p(1) ?\np(1)\nOptimization: 5\np(2)\nOptimization: 3\nOPTIMUM FOUND\n",
     "p", "\nOPTIMUM FOUND\n"},
    {"without options OPTIMUM FOUND gives the query no answer line", "",
     "? p(2) ?\np(1)\nOptimization: 5\np(2)\nOptimization: 3\nOPTIMUM FOUND\n", "p", "OPTIMUM FOUND\n"},
    {"optimal: the answer line stands where SATISFIABLE puts it", "o",
     "? p ?\np\nOptimization: 1\nSATISFIABLE\nOPTIMUM FOUND\n", "p", "p.\nOPTIMUM FOUND\n"},
    {"optimal: nothing counts when no model is read", "o", "? p ?\nUNSATISFIABLE\n", "p", "INCONSISTENT\n"},
    {"last: the last model", "l", "p(1) p(2)\np(1)\nSATISFIABLE\n", "p", "p(1). \nANSWER SET FOUND\n"},
    {"last: an empty last model", "l", "p(1)\n\nSATISFIABLE\n", "p", "\nANSWER SET FOUND\n"},
    {"last: the query is answered from it, at OPTIMUM FOUND too", "l", "? p(1) ?\np(1)\np(2)\nOPTIMUM FOUND\n", "p",
     "\nOPTIMUM FOUND\n"},
    {"last: a line cut by a syntax error does not count", "l", "p(1)\np(2) p(\n", "p", "p(1). \n", kSyntax},
    {"without options the cut line counts as far as it was read", "", "p(1)\np(2) p(\n", "p", "p(1). \np(2). \n",
     kSyntax},
    {"last: no model, a query after SATISFIABLE", "l", "? p ?\nSATISFIABLE\n", "p", "\n"},
    {"stream: the same report", "s", "p(1) q\n\nq p(2)\nSATISFIABLE\nOPTIMUM FOUND\n", "p",
     "p(1). \n\np(2). \nANSWER SET FOUND\nOPTIMUM FOUND\n"},
    {"stream: UNKNOWN comes after the lines written", "s", "p(1)\np(2)\nUNKNOWN\np(3)\nSATISFIABLE\n", "p",
     "p(1). \np(2). \nUNKNOWN\n"},
    {"without stream UNKNOWN hides them", "", "p(1)\np(2)\nUNKNOWN\n", "p", "UNKNOWN\n"},
    {"stream: a later query line leaves the lines written", "s", "p(1)\n? p(1) ?\np(2)\nSATISFIABLE\n", "p",
     "p(1). \np(1).\n"},
    {"stream: a query line first lists nothing", "s", "? p(1) ?\np(1)\np(2)\nSATISFIABLE\n", "p", "p(1).\n"},
    {"stream: a syntax error ends the report where it stands", "s", "p(1)\np(2) q(\nSATISFIABLE\n", "p",
     "p(1). \np(2). \n", kSyntax},
    {"stream with optimal writes at the end, so UNKNOWN hides all", "os",
     "p(1)\nOptimization: 2\np(2)\nOptimization: 1\nUNKNOWN\n", "p", "UNKNOWN\n"},
    {"stream with optimal", "os", kOptimisation, "p", "p(2). \np(3). \nOPTIMUM FOUND\n"},
    {"stream with last", "ls", "p(1)\np(2)\nSATISFIABLE\n", "p", "p(2). \nANSWER SET FOUND\n"},
    {"optimal: a model printed again at its cost is listed once", "o",
     "p(1) q\nOptimization: 2\np(1) q\nOptimization: 2\np(2)\nOptimization: 2\nOPTIMUM FOUND\n", "p",
     "p(1). \np(2). \nOPTIMUM FOUND\n"},
    {"optimal: also when another model stands between", "o",
     "p(1)\nOptimization: 2\np(2)\nOptimization: 2\np(1)\nOptimization: 2\n", "p", "p(1). \np(2). \n"},
    {"optimal: equal selected atoms of different models stay apart", "o",
     "p(1) q\nOptimization: 2\np(1) r\nOptimization: 2\n", "p", "p(1). \np(1). \n"},
    {"optimal: a model dropped by a better cost is no repeat", "o",
     "p(1)\nOptimization: 2\np(2)\nOptimization: 1\np(1)\nOptimization: 1\n", "p", "p(2). \np(1). \n"},
    {"optimal: models without a cost are never repeats", "o", "p(1)\np(1)\nSATISFIABLE\n", "p",
     "p(1). \np(1). \nANSWER SET FOUND\n"},
    {"optimal: a cost after the solver's other lines", "o",
     "a\nConsequences: [1;1]\nOptimization: 1\nb\nOptimization: 2\nSATISFIABLE\n", "a,b", "a. \nANSWER SET FOUND\n"},
    {"optimal: a cost line without integers gives no cost", "o", "p(1)\nOptimization:\np(2)\nOptimization: 5\n",
     "p", "p(2). \n"},
    {"optimal: so a cost line after it still does", "o",
     "p(1)\nOptimization: x\nOptimization: 1\np(2)\nOptimization: 5\n", "p", "p(1). \n"},
    {"optimal: a query line ends the wait for a cost", "o",
     "p(1)\n? p(1) ?\nOptimization: 1\np(2)\nOptimization: 5\nOPTIMUM FOUND\n", "p", "\nOPTIMUM FOUND\n"},
    {"costs: each listed model with its cost line", "c",
     "p(1)\nOptimization: 5 1\np(2)\np(3)\nConsequences: [0;1]\nOptimization: -2\nSATISFIABLE\n", "p",
     "p(1). \nOptimization: 5 1\np(2). \np(3). \nOptimization: -2\nANSWER SET FOUND\n"},
    {"costs: the integers as held", "c", "p\nOptimization: 99999999999999999999 -007 x 3: -0\n", "p",
     "p. \nOptimization: 9223372036854775807 -7 3 0\n"},
    {"costs with optimal", "oc", kOptimisation, "p",
     "p(2). \nOptimization: 3 9\np(3). \nOptimization: 3 9\nOPTIMUM FOUND\n"},
    {"costs with last", "lc", "p(1)\nOptimization: 2\np(2)\nOptimization: 1\n", "p", "p(2). \nOptimization: 1\n"},
    {"costs with last: a last model without a cost", "lc", "p(1)\nOptimization: 2\np(2)\n", "p", "p(2). \n"},
    {"costs: the query's answer set", "c", "? p(1) ?\np(1)\nOptimization: 4\np(2)\nOptimization: 3\nSATISFIABLE\n",
     "p", "p(1).\nOptimization: 4\n"},
    {"costs: the query's answer set under optimal", "oc",
     "? p(2) ?\np(1)\nOptimization: 5\np(2) p(9)\nOptimization: 3\nOPTIMUM FOUND\n", "p",
     "p(2).\nOptimization: 3\nOPTIMUM FOUND\n"},
    {"costs: the query's answer set under last", "lc", "? q ?\np(1)\nOptimization: 5\np(2)\nOptimization: 3\nOPTIMUM FOUND\n",
     "p", "\nOptimization: 3\nOPTIMUM FOUND\n"},
    {"costs: no answer set, no cost line", "c", "? q ?\nSATISFIABLE\n", "p", "\n"},
    {"costs with stream", "sc", "p(1)\nOptimization: 2\n\nOptimization: 1\nUNKNOWN\n", "p",
     "p(1). \nOptimization: 2\n\nOptimization: 1\nUNKNOWN\n"},
};

// Each row runs at every block size, so a report that depends on where a read boundary falls fails
// here.
TEST(ReportOptions, ChosenAnswerSetsAtEveryBlockSize) {
    for (const OptionCase& c : kCases) {
        ReportOptions options = makeOptions(c.options);
        for (size_t blockSize : kBlockSizes) {
            // The trace names both the row and the block size, since a failure at a single block
            // size points at buffering rather than at the rules.
            SCOPED_TRACE(std::string(c.name) + " / block " + std::to_string(blockSize));
            FilterResult result = runAnswerFilter(c.input, c.filter, blockSize, options);
            EXPECT_EQ(result.out.view(), c.out);
            EXPECT_EQ(result.err, c.err);
            // The exit status is derived from the wanted err, which keeps the table to two text
            // columns.
            EXPECT_EQ(result.status, c.err.empty() ? kExitOk : kExitSyntaxError);
        }
        // The reference reporter reads the same rules.
        ReferenceRun ref = referenceReport(c.input, c.filter, {options.optimal, options.last, options.stream, options.costs});
        // Only stdout of the reference is checked; its stderr is not compared with the row.
        EXPECT_EQ(ref.out, c.out) << c.name;
    }
}

// The parse events alone, as any grammar sends them: a cost settles the
// model before it, a model that never ends is left out, and an answer set
// with its atoms in the query store answers the query.
TEST(ReportOptions, ParseEventsDecideWhatCounts) {
    // Sends the events of one answer set: open it, give the atom to the first-set buffer only
    // while keepsFirstSet asks for it, to the listing only while listingWanted does, and close the
    // set only when closed is true, so closed=false stands for a line cut before its end.
    auto model = [](ParseResults& r, const char* atom, bool closed) {
        openAnswerSet(r);
        if (keepsFirstSet(r)) {
            append(r.firstSet, atom);
            endFirstSetAtom(r);
        }
        if (listingWanted(r)) addAtom(r.listing, atom);
        if (closed) closeAnswerSet(r);
    };
    // costLine yields a buffer or null; only with a buffer are the integers written into it and
    // ::setCost called. The :: is needed because inside this lambda's initializer the local name
    // setCost would name the lambda itself.
    auto setCost = [](ParseResults& r, const char* integers) {
        if (ByteBuffer* cost = costLine(r)) {
            append(*cost, integers);
            ::setCost(r);
        }
    };
    {
        // Under --optimal: p(1) costs 5 0, p(2) and p(4) cost 3 7, p(3) has none and p(5) is never
        // closed, so only p(2) and p(4) are wanted.
        ParseResults r;
        r.options.optimal = true;
        model(r, "p(1)", true);
        setCost(r, "5 0");
        model(r, "p(2)", true);
        setCost(r, "3 7");
        model(r, "p(3)", true);  // no cost: loses
        model(r, "p(4)", true);
        setCost(r, "3 7");
        model(r, "p(5)", false);  // cut: never counts
        endResults(r);
        // Set by hand after endResults, as a final OPTIMUM FOUND line would, so the wanted report
        // ends with that line.
        r.hasoptim = true;
        EXPECT_EQ(makeReport(r).view(), "p(2). \np(4). \nOPTIMUM FOUND\n");
    }
    {
        ParseResults r;
        r.options.last = true;
        // The query starts with an empty atom; its text p(2) goes into r.queryAtom afterwards.
        setQuery(r, ByteBuffer());
        append(r.queryAtom, "p(2)");
        model(r, "p(1)", true);
        model(r, "p(2)", true);
        // Never closed, so the last model that counts is p(2); it holds the query atom and the
        // answer line is "p(2).".
        model(r, "p(3)", false);
        endResults(r);
        r.hasoptim = true;
        EXPECT_EQ(makeReport(r).view(), "p(2).\nOPTIMUM FOUND\n");
    }
}

// Random solver outputs of models, costs, status, query and UNKNOWN lines,
// now and then a broken line: every option agrees with the reference at
// every block size.
TEST(ReportOptions, AgreeWithTheReference) {
    // uniform_int_distribution may map draws differently between standard libraries, so the inputs
    // here can differ from one library to another; the agreement is checked on whatever comes out.
    std::mt19937 random(20261214);
    auto pick = [&](const std::vector<std::string>& options) {
        return options[std::uniform_int_distribution<size_t>(0, options.size() - 1)(random)];
    };
    // Common lines: models, status and query lines, cost lines with one or two integers or none,
    // and lines of other solver output.
    const std::vector<std::string> lines = {
        "p(1) q", "p(2)", "", "q(a,b) p(3)", "p(1) p(2) q", "SATISFIABLE", "OPTIMUM FOUND", "UNSATISFIABLE",
        "? p(2) ?", "? q ?", "Optimization: 3", "Optimization: -2 7", "Optimization: 3 0", "Optimization: 1",
        "Optimization:", "Consequences: [1;2]", "Answer: 2",
    };
    // UNKNOWN and lines cut inside an atom, each drawn on average once in 30 lines.
    const std::vector<std::string> rare = {"UNKNOWN", "p(", "p(1) q(a,", "x y"};
    const std::vector<std::string> optionSets = {"", "o", "l", "s", "os", "ls", "c", "oc", "lc", "sc", "osc"};
    int failures = 0;
    // Up to 400 inputs; stops once five disagreements are reported, to keep the log readable.
    for (int i = 0; i < 400 && failures < 5; ++i) {
        std::string input;
        // Zero to twelve lines, so an empty input is among the cases.
        int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int k = 0; k < count; ++k) {
            input += std::uniform_int_distribution<int>(0, 29)(random) == 0 ? pick(rare) : pick(lines);
            // Every line but the last ends with a line end; the last does nine times in ten, so
            // inputs ending mid-line are tested too.
            if (k + 1 < count || std::uniform_int_distribution<int>(0, 9)(random) > 0) input += '\n';
        }
        std::string filter = pick({"p", "q", "p,q", "p/1"});
        for (const std::string& letters : optionSets) {
            ReportOptions options = makeOptions(letters);
            ReferenceRun ref = referenceReport(input, filter, {options.optimal, options.last, options.stream, options.costs});
            // Block size 1 cuts every token, 7 cuts some, and the default cuts almost none.
            for (size_t blockSize : {size_t{1}, size_t{7}, kDefaultBlockSize}) {
                FilterResult run = runAnswerFilter(input, filter, blockSize, options);
                // Stdout and stderr are compared; the exit status is not.
                if (run.out.view() == ref.out && run.err == ref.err) continue;
                ++failures;
                ADD_FAILURE() << "options '" << letters << "', block " << blockSize << "\ninput:\n" << input
                              << "\nout:\n" << run.out.view() << "wanted:\n" << ref.out;
                // One report per input and option set is enough; the remaining block sizes are
                // skipped.
                break;
            }
        }
    }
}

}  // namespace
