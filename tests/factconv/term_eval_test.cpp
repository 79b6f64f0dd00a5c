// Term evaluation: arguments against what the grounder printed for them
// (term_eval_cases.h), the texts it refuses or cannot compute, the cheap
// test that picks the texts to evaluate, and the resolution of "#const".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term_eval.h"
#include "term_eval_cases.h"

namespace {

const char* resultName(TermResult r) {
    switch (r) {
        case TermResult::unchanged: return "unchanged";
        case TermResult::replaced: return "replaced";
        case TermResult::undefined: return "undefined";
        case TermResult::compound: return "compound";
    }
    return "?";
}

Constants constantsOf(const std::vector<TermDefinition>& definitions) {
    std::vector<ConstantDefinition> list;
    for (const TermDefinition& d : definitions) list.push_back({d.name, d.value, list.size() + 1});
    return resolveConstants(list);
}

void expectTerm(std::string_view argument, const Constants& constants, TermResult result, std::string_view text) {
    EvaluatedTerm got = evaluateArgument(argument, constants);
    EXPECT_STREQ(resultName(got.result), resultName(result));
    if (result == TermResult::replaced) {
        EXPECT_EQ(got.text, text);
    }
}

TEST(TermEval, WhatTheGrounderPrinted) {
    for (const TermCase& c : termCases()) {
        std::string defs;
        for (const TermDefinition& d : c.constants) defs += std::string("#const ") + d.name + "=" + d.value + ". ";
        SCOPED_TRACE(defs + "p(" + std::string(c.argument) + ")");
        expectTerm(c.argument, constantsOf(c.constants), c.result, c.text);
    }
}

// Texts the grounder refuses (a syntax error, an unsafe variable) or dies
// on (the quotient INT32_MIN / -1 traps): no value to follow, so the fact
// is dropped. A range inside parentheses is left to the same fate, and
// nesting deeper than the parser goes.
TEST(TermEval, TextsWithoutAValue) {
    const std::string deep = std::string(201, '(') + "1" + std::string(201, ')');
    const std::string_view texts[] = {"-2147483648/-1", "-2147483648\\-1", "X+1", "_+1", "3* *2", "1 2", "1+",
                                      "(1..3)", "(1", "1)", "|1", "f(1", "1+\"s", "1+\f2", "#inf2+1",
                                      "1+12a", "1+007", "0x+1", deep};
    for (std::string_view text : texts) {
        SCOPED_TRACE(std::string(text.substr(0, 20)));
        expectTerm(text, {}, TermResult::undefined, "");
    }
    // Nesting within the limit, and runs of signs however long, still count.
    expectTerm(std::string(150, '(') + "1+1" + std::string(150, ')'), {}, TermResult::replaced, "2");
    expectTerm(std::string(100001, '-') + "1+0", {}, TermResult::replaced, "-1");
    std::string powers = "2";
    for (int i = 0; i < 5000; ++i) powers += "**1";
    expectTerm(powers, {}, TermResult::replaced, "2");
}

// A text with no operator, blank or constant stands as the scanner read
// it, also where the grounder would read it otherwise or not at all.
TEST(TermEval, PlainTextsStand) {
    const Constants n = constantsOf({{"n", "3"}});
    const std::string_view texts[] = {"2147483648", "-2147483649", "007", "0x10", "12a", "X", "-X", "-", "a..b", "1..2..3",
                                      "1..x", "\"1+2\"", "nn", "-nn", "n'", ""};
    for (std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        expectTerm(text, n, TermResult::unchanged, "");
    }
}

TEST(TermEval, WhichTextsHoldArithmetic) {
    struct Case {
        std::string_view text;
        bool arithmetic;
    };
    const Case cases[] = {
        {"a", false},      {"-3", false},    {"-a", false},    {"1..5", false},  {"-3..-1", false},
        {"a'", false},     {"#inf", false},  {"-", false},     {"x_1", false},   {"1+2", true},
        {"1-2", true},     {"--3", true},    {"- 3", true},    {"-(3)", true},   {"1..-1", false},
        {"2*3", true},     {"7/2", true},    {"7\\2", true},   {"2**3", true},   {"|x|", true},
        {"(a)", true},     {"1&2", true},    {"1?2", true},    {"1^2", true},    {"~1", true},
        {"1 .. 3", true},  {"1..\n3", true}, {"1\r..3", true}, {"1\t..3", true}, {"1+%c\n2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(hasArithmetic(c.text), c.arithmetic);
    }
}

// The first definition of a name wins, the later ones are listed; the
// values are sorted by name for the lookup; a definition left without a
// value by a cycle reads the name of the cycle defined first as itself, one that cannot
// be computed is "" (undefined), one of a compound term keeps its text.
TEST(TermEval, ResolvesDefinitions) {
    std::vector<ConstantDefinition> definitions = {
        {"n", "3", 1}, {"m", "n * 2", 2}, {"n", "4", 3}, {"c", "d", 4},  {"d", "c", 5},
        {"u", "1/0", 6}, {"f", "g( 1 )", 7}, {"m", "0", 8}, {"s", "\"a b\"", 9}, {"v", "X", 10},
        {"r", "1..3", 11},
    };
    Constants constants = resolveConstants(definitions);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"c", "c"}, {"d", "c"}, {"f", "g( 1 )"}, {"m", "6"}, {"n", "3"}, {"r", ""}, {"s", "\"a b\""},
        {"u", ""}, {"v", ""}};
    EXPECT_EQ(constants.values, values);
    ASSERT_EQ(constants.duplicates.size(), 2u);
    EXPECT_EQ(constants.duplicates[0].value, "4");
    EXPECT_EQ(constants.duplicates[0].line, 3u);
    EXPECT_EQ(constants.duplicates[1].name, "m");
    EXPECT_EQ(constants.duplicates[1].line, 8u);
    // A value of "" drops every fact that uses the name; a compound one
    // drops the fact as compound.
    expectTerm("u", constants, TermResult::undefined, "");
    expectTerm("f", constants, TermResult::compound, "");
    expectTerm("n..m", constants, TermResult::replaced, "3..6");
    EXPECT_TRUE(resolveConstants({}).empty());
}

}  // namespace
