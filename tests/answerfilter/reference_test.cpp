// The reporter against the plain reference reporter of the fuzz target, on
// many random solver outputs and filter lists: term-heavy ones (signs,
// primes, strings, #inf, nested terms, tuples, name/N fields) and old-style
// ones, both with stray bytes, at every block size.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "filter.h"
#include "random_output.h"
#include "reference_report.h"

namespace {

std::string shown(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        char escaped[8];
        if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else if (c >= 32 && c < 127) out += static_cast<char>(c);
        else {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

void compareOn(const Shape& shape, uint32_t seed, int count, const ReportOptions& options = {}) {
    Draw d(seed);
    int shownFailures = 0;
    for (int i = 0; i < count; ++i) {
        std::string input = randomSolverOutput(d, shape);
        std::string filter = randomFilterList(d, shape.terms);
        ReferenceRun ref = referenceReport(input, filter, {options.optimal, options.last, options.stream, options.costs});
        for (size_t blockSize : kBlockSizes) {
            FilterResult run = runAnswerFilter(input, filter, blockSize, options);
            int status = ref.err.empty() ? kExitOk : kExitSyntaxError;
            bool same = run.status == status && run.err == ref.err && run.out.view() == ref.out;
            if (same) continue;
            // Every difference fails; the first few are spelled out.
            if (shownFailures++ < 10) {
                ADD_FAILURE() << "case " << i << ", block size " << blockSize << "\ninput  " << shown(input)
                              << "\nfilter " << shown(filter) << "\nout    " << shown(std::string(run.out.view()))
                              << " status " << run.status << " err " << shown(run.err) << "\nwanted "
                              << shown(ref.out) << " err " << shown(ref.err);
            } else {
                ADD_FAILURE() << "case " << i << ", block size " << blockSize;
            }
            break;
        }
    }
}

TEST(AnswerfilterReference, TermHeavyOutputs) { compareOn(Shape{}, 20261214, 4000); }

TEST(AnswerfilterReference, ShownTermsAndSolverLines) {
    compareOn(Shape{.shown = true}, 8675309, 3000);
    compareOn(Shape{.maxLines = 40, .maxAtoms = 40, .noisy = false, .shown = true}, 1618033, 300);
}
TEST(AnswerfilterReference, OldStyleOutputs) { compareOn(Shape{.terms = false}, 19990101, 1500); }

// Costs where the solver prints them, models printed again, under every
// option that reads costs.
TEST(AnswerfilterReference, CostsUnderEveryOption) {
    struct Options {
        const char* name;
        ReportOptions options;
    };
    const Options all[] = {
        {"--optimal", {.optimal = true}},
        {"--costs", {.costs = true}},
        {"--optimal --costs", {.optimal = true, .costs = true}},
        {"--last --costs", {.last = true, .costs = true}},
        {"--stream --costs", {.stream = true, .costs = true}},
        {"--optimal --stream --costs", {.optimal = true, .stream = true, .costs = true}},
    };
    uint32_t seed = 4242;
    for (const Options& o : all) {
        SCOPED_TRACE(o.name);
        compareOn(Shape{.costs = true}, seed++, 600, o.options);
        compareOn(Shape{.terms = false, .shown = true, .costs = true}, seed++, 300, o.options);
    }
}

// Long lines and many answer sets: the later answer sets go through the
// program's fast skim, in steps of many bytes at once.
TEST(AnswerfilterReference, LongOutputs) {
    compareOn(Shape{.terms = true, .maxLines = 40, .maxAtoms = 40, .noisy = false}, 31415926, 300);
    compareOn(Shape{.terms = false, .maxLines = 40, .maxAtoms = 40, .noisy = false}, 27182818, 300);
}

}  // namespace
