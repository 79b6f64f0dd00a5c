// The grammar of terms, one token at a time, as the token parser and the
// skim feed it: which token completes a term, which one cannot continue it,
// how many arguments or elements it counts, and terms deeper than the
// innermost levels it holds in one word.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term_grammar.h"

namespace {

// One token per character: n a name, v a value (number, string, #inf),
// - a minus directly before "(", ( ) , themselves, and . any other token (a
// line end, "?").
TermStep feed(TermGrammar& g, char token) {
    switch (token) {
        case 'n': return g.word(true);
        case 'v': return g.word(false);
        case '-': return g.minus();
        case '(': return g.openParen();
        case ')': return g.closeParen();
        case ',': return g.comma();
        default: return g.other();
    }
}

const char* stepName(TermStep step) {
    switch (step) {
        case TermStep::more: return "more";
        case TermStep::done: return "done";
        case TermStep::doneBefore: return "doneBefore";
        case TermStep::error: return "error";
    }
    return "?";
}

// Feeds tokens from a started term: every token but the last must continue
// it; returns the step of the last.
TermStep run(TermGrammar& g, const std::string& tokens) {
    g.start();
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        TermStep step = feed(g, tokens[i]);
        if (step != TermStep::more) {
            ADD_FAILURE() << "token " << i << " of " << tokens << " gave " << stepName(step);
            return step;
        }
    }
    return feed(g, tokens.back());
}

TEST(TermGrammar, StepsAndArity) {
    struct Case {
        const char* tokens;
        TermStep last;
        size_t arity;  // when the term is complete
    };
    const Case cases[] = {
        // Names and values at the top.
        {"v", TermStep::done, 0},
        {"n.", TermStep::doneBefore, 0},
        {"n,", TermStep::doneBefore, 0},
        {"n)", TermStep::doneBefore, 0},
        {".", TermStep::error, 0},
        {",", TermStep::error, 0},
        {")", TermStep::error, 0},
        // A name's arguments.
        {"n(v)", TermStep::done, 1},
        {"n(v,n,v)", TermStep::done, 3},
        {"n(n(v,v),(v,v),-(v,))", TermStep::done, 3},
        {"n()", TermStep::error, 0},
        {"n(v,)", TermStep::error, 0},
        {"n(,", TermStep::error, 0},
        {"n(v.", TermStep::error, 0},
        {"n(vv", TermStep::error, 0},
        // Only a name takes arguments.
        {"n(v(", TermStep::error, 0},
        {"n((v,v)(", TermStep::error, 0},
        {"n(-(v)(", TermStep::error, 0},
        // Tuples: empty, one element with its comma, several without a last one.
        {"()", TermStep::done, 0},
        {"(v,)", TermStep::done, 1},
        {"(v)", TermStep::done, 1},
        {"(v,v)", TermStep::done, 2},
        {"(v,v,v)", TermStep::done, 3},
        {"(v,v,)", TermStep::error, 0},
        {"(v,,", TermStep::error, 0},
        {"(,", TermStep::error, 0},
        {"((),(v,))", TermStep::done, 2},
        // A minus negates the tuple after it; its elements are counted.
        {"-()", TermStep::done, 0},
        {"-(v,v)", TermStep::done, 2},
        {"-v", TermStep::error, 0},
        {"-.", TermStep::error, 0},
        {"n(-(v,),v)", TermStep::done, 2},
    };
    std::vector<uint64_t> spilled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens);
        for (bool withSpill : {false, true}) {
            TermGrammar g;
            g.spilled = withSpill ? &spilled : nullptr;
            TermStep last = run(g, c.tokens);
            EXPECT_STREQ(stepName(last), stepName(c.last));
            if (last == TermStep::done || last == TermStep::doneBefore) {
                EXPECT_EQ(g.arity, c.arity);
            }
        }
    }
}

// A term of depth levels whose levels take turns: a tuple closed by ",)",
// which only a tuple may end with, and a name's arguments followed by ",v",
// so that a level brought back wrong from the spilled words shows.
std::string deepTerm(size_t levels) {
    if (levels == 0) return "v";
    std::string inner = deepTerm(levels - 1);
    return levels % 2 == 1 ? "(" + inner + ",)" : "n(" + inner + ",v)";
}

// The innermost 32 levels live in one word; deeper ones need the vector,
// and without it (the skim) a deeper term is an error, not a wrong answer.
TEST(TermGrammar, DeepTermsSpillPastOneWord) {
    std::vector<uint64_t> spilled;
    for (size_t levels : {size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{64}, size_t{65}, size_t{100}}) {
        SCOPED_TRACE("levels " + std::to_string(levels));
        std::string term = deepTerm(levels);
        TermGrammar g;
        g.spilled = &spilled;
        EXPECT_STREQ(stepName(run(g, term)), "done");
        EXPECT_EQ(g.arity, levels % 2 == 1 ? 1u : 2u);
        EXPECT_TRUE(spilled.empty());
        TermGrammar plain;
        TermStep step = TermStep::more;
        size_t fed = 0;
        plain.start();
        for (; fed < term.size() && step == TermStep::more; ++fed) step = feed(plain, term[fed]);
        EXPECT_STREQ(stepName(step), levels <= TermGrammar::kLevelsInWord ? "done" : "error");
    }
}

}  // namespace
