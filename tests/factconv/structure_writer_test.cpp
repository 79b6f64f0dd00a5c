// The worked example, the numeric value of texts and the forms of the value
// lines (the order of the tuples is tuple_order_test.cpp's).
#include "structure_writer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert.h"
#include "numeric_value.h"

namespace {

// The lowercase words f and p mark the name after them: f gives Color its map form and MaxTime its
// constant form, and p puts Reach and Pending in a partial section; the bracketed bounds of Num,
// Time and Span come from numbers or from the values of the named facts.
const std::vector<std::string> kExampleWords = {
    "Edge[2]", "Node", "Node", "Node", "f", "Color", "f", "MaxTime", "p", "Reach", "Empty",
    "p", "Pending", "Num[1]..[5]", "Time[0]..[MaxTime]", "Span[Step]..[Step]"};
// Tuples arrive out of order, with a repeat and behind a % comment line, so the writer must sort
// them and drop duplicates itself.
const std::string kExampleFacts =
    "% facts for the example\n"
    "edge(b,c). edge(a,b).\n"
    "edge(a,b).\n"
    "color(b,green). color(a,red).\n"
    "maxTime(10).\n"
    "reach(b). reach(a).\n"
    "step(4). step(0). step(2).\n";
// Worked through: Node gets A, B and C from the two Node positions of Edge; Pending, partial with
// no tuples, writes nothing; Time ends at 10, the value of maxTime; Span runs 0..4, the least and
// greatest of steps 4, 0 and 2; the partial block closes with " { }" and a fresh Data: header.
const std::string kExampleStructure =
    "Data:\n"
    "Edge = {A,B; B,C}\n"
    "Node = {A; B; C}\n"
    "Color = {A->Red;B->Green;}\n"
    "MaxTime = 10\n"
    "Partial:\n"
    "Reach = {A; B}\n"
    " { }\n"
    "Data:\n"
    "Empty = { }\n"
    "Num = {1..5}\n"
    "Time = {0..10}\n"
    "Span = {0..4}\n";

// Block sizes of 1 and 2 cut every token and line across reads, so the structure must not depend
// on where a read ends.
TEST(StructureWriter, WorkedExampleAtEveryBlockSize) {
    for (size_t block : {size_t{1}, size_t{2}, size_t{7}, size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE("block size " + std::to_string(block));
        ConvertResult result = convertFacts(kExampleFacts, kExampleWords, block);
        EXPECT_EQ(result.status, kExitOk);
        EXPECT_EQ(result.structure, kExampleStructure);
    }
}

// Read like strtol: leading blanks and a sign, then digits up to the first other byte, 0 when no
// digit starts the text, and the result held to the int32 range, so 2147483648 gives 2147483647.
TEST(StructureWriter, NumericValue) {
    const std::pair<std::string, int32_t> cases[] = {
        {"42", 42},          {" \t\n-12x", -12},         {"+5", 5},
        {"-", 0},            {"Red", 0},                 {"1..5", 1},
        {"007", 7},          {"2147483647", 2147483647}, {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"-99999999999999999999", -2147483647 - 1},
        {"", 0},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(numericValue(text), value);
    }
}

// The exact reading of range bounds: the digits as strtol takes them,
// without a limit, ordered by value.
TEST(StructureWriter, DecimalValue) {
    // decimalOf keeps every digit without a limit and drops leading zeros, and a negative zero
    // such as -000 is written as plain 0.
    const std::pair<std::string, std::string> cases[] = {
        {"42", "42"},   {" \t\n-12x", "-12"}, {"+5", "5"},     {"-", "0"},
        {"Red", "0"},   {"1..5", "1"},        {"007", "7"},    {"-000", "0"},
        {"", "0"},      {"2147483648", "2147483648"},          {"-99999999999999999999", "-99999999999999999999"},
    };
    for (const auto& [text, written] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decimalText(decimalOf(text)), written);
    }
    // Ascending: each compares below all that follow it, equal to itself.
    const char* ascending[] = {"-100000000000000000000", "-99999999999999999999", "-10", "-9", "-0001",
                               "0",                      "1",                     "9",   "10", "99999999999999999999",
                               "100000000000000000000"};
    // Each pair is compared both ways, so the order must be strict and antisymmetric across all 11
    // values, including those past 64 bits.
    for (size_t i = 0; i < std::size(ascending); ++i) {
        SCOPED_TRACE(ascending[i]);
        EXPECT_EQ(compareDecimals(decimalOf(ascending[i]), decimalOf(ascending[i])), 0);
        for (size_t j = i + 1; j < std::size(ascending); ++j) {
            EXPECT_LT(compareDecimals(decimalOf(ascending[i]), decimalOf(ascending[j])), 0) << ascending[j];
            EXPECT_GT(compareDecimals(decimalOf(ascending[j]), decimalOf(ascending[i])), 0) << ascending[j];
        }
    }
    // A negative zero and a zero written with a plus sign and leading zeros compare equal.
    EXPECT_EQ(compareDecimals(decimalOf("-0"), decimalOf("+000")), 0);
}

// Worked cases: n(2). n(10). n(9). writes 10; 2; 9 because tuples sort as text, not as numbers; a
// constant takes the first tuple in that order, 3 from k(5). k(3).; and T[0]..[Node] ends at 0,
// because the names a and b in Node read as 0.
TEST(StructureWriter, ValueLines) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string facts;
        std::string expected;  // without the leading "Data:\n"
    };
    const Case cases[] = {
        {"no declared symbols", {"f"}, "p(a).", ""},
        {"duplicates written once", {"P", "Q[1]", "T", "T"}, "p(a). p(a). q(c). q(c).",
         "P = {A}\nQ = {C}\nT = {C}\n"},
        {"numbers order as text", {"N"}, "n(2). n(10). n(9).", "N = {10; 2; 9}\n"},
        {"prefix tuple first", {"P"}, "p(a,b). p(a).", "P = {A; A,B}\n"},
        {"prefix element first", {"P"}, "p(ab). p(a).", "P = {A; Ab}\n"},
        {"three elements sorted and unique", {"T"}, "t(b,a,c). t(a,b,c). t(a,b,c).",
         "T = {A,B,C; B,A,C}\n"},
        {"mixed arities sorted and unique", {"P"}, "p(a,b). p(b). p(a,b). p(b). p(a).",
         "P = {A; A,B; B}\n"},
        {"constant from the smallest tuple", {"f", "K"}, "k(5). k(3).", "K = 3\n"},
        {"constant as text order", {"f", "K"}, "k(10). k(9).", "K = 10\n"},
        {"map of three elements", {"f", "G"}, "g(a,b,c).", "G = {A,B->C;}\n"},
        {"partial function", {"f", "p", "C"}, "c(a,b).",
         "Partial:\nC = {A->B;}\n { }\nData:\n"},
        {"partial constant", {"p", "f", "C"}, "c(a).", "Partial:\nC = A\n { }\nData:\n"},
        {"two partial symbols in a row", {"p", "A", "p", "B"}, "a(x). b(y).",
         "Partial:\nA = {X}\n { }\nData:\nPartial:\nB = {Y}\n { }\nData:\n"},
        {"partial without tuples writes nothing", {"p", "Q", "R"}, "", "R = { }\n"},
        {"partial range in the current section", {"p", "R[1]..[3]"}, "", "R = {1..3}\n"},
        {"tuples win over a range", {"R[1]..[3]"}, "r(a).", "R = {A}\n"},
        {"declared twice, each with its bits", {"E", "f", "E"}, "e(b,c). e(a,b).",
         "E = {A,B; B,C}\nE = {A->B;B->C;}\n"},
        {"the later range of a name is written twice", {"R[1]..[2]", "R[3]..[4]"}, "",
         "R = {3..4}\nR = {3..4}\n"},
        {"names count as 0 in a bound", {"E[2]", "Node", "Node", "T[0]..[Node]"}, "e(a,b).",
         "E = {A,B}\nT = {0..0}\n"},
        {"bound naming no key is text", {"Slot[1]..[Max]"}, "", "Slot = {1..Max}\n"},
        {"bound from a range text and zeros", {"R[Lim]..[Lim]"}, "lim(1..5). lim(007).",
         "R = {1..7}\n"},
        {"bounds beyond 32 bits are exact", {"R[Big]..[Big]"}, "big(3000000000). big(-99999999999999999999999).",
         "R = {-99999999999999999999999..3000000000}\n"},
        {"bounds beyond 64 bits compare by value", {"R[Big]..[Big]"},
         "big(18446744073709551616). big(18446744073709551615). big(-9223372036854775809). big(-0).",
         "R = {-9223372036854775809..18446744073709551616}\n"},
        {"small first letter never matches", {"edge"}, "edge(a,b).", "edge = { }\n"},
        {"empty tuple alone", {"P"}, "p().", "P = {}\n"},
        {"empty tuple sorts first", {"P"}, "p(a). p(). p().", "P = {; A}\n"},
        {"empty tuple in the map form", {"f", "P"}, "p().", "P = {->;}\n"},
        {"one element in the map form", {"f", "P"}, "p(c). p(a,b).", "P = {A->B;->C;}\n"},
        {"empty tuple counts 0 in a bound", {"R[S]..[S]"}, "s(). s(5).", "R = {0..5}\n"},
    };
    // Every structure opens with a Data: section, so the header is added here rather than in each
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertResult result = convertFacts(c.facts, c.words);
        EXPECT_EQ(result.status, kExitOk);
        EXPECT_EQ(result.structure, "Data:\n" + c.expected);
    }
}

}  // namespace
