// The skim against the token parser on the terms it takes on its own: each
// later answer set it passes must give the report that one-byte reads give,
// where the token parser does nearly all the work.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "filter.h"

// Words of every length around the width the skim looks at them with (a name,
// an argument, a prime at every place, a string after a long word), in a later
// answer set, listed and not: the skim must end each word where the token
// parser does.
TEST(AnswerFilter, SkimEndsWordsOfEveryLength) {
    for (size_t length = 1; length <= 70; ++length) {
        std::string word;
        for (size_t i = 0; i < length; ++i) word += "abcXYZ_0189"[i % 11];
        std::string primed = word;
        primed[length / 2] = '\'';
        if (primed.front() == '\'') primed.front() = 'p';
        std::string line;
        for (const std::string& name : {word, primed, std::string("p")}) {
            line += name + " " + name + "(" + word + "," + primed + ",-" + word + ") p(" + word + ",\"s t\") ";
            line += name + "(" + primed + ",(" + word + ",)) " + name + ":" + word + " ";
        }
        std::string input = "a\n" + line + "\n" + line + "\nSATISFIABLE\n";
        for (const std::string& filter : {word, primed, std::string("p,") + word, word + "/3", std::string("z")}) {
            SCOPED_TRACE("length " + std::to_string(length) + " filter " + filter);
            FilterResult byToken = runAnswerFilter(input, filter, 1);
            FilterResult bySkim = runAnswerFilter(input, filter, kDefaultBlockSize);
            ASSERT_EQ(bySkim.out.view(), byToken.out.view());
            ASSERT_EQ(bySkim.err, byToken.err);
        }
    }
}

// Strings with escapes, escaped line ends, byte 0, #inf and #sup and their
// look-alikes in later answer sets: the skim must take each term as the
// token parser does, or leave it to it.
TEST(AnswerFilter, SkimTakesEscapesAndInfAsTheTokenParserDoes) {
    using namespace std::string_literals;
    const std::vector<std::string> lines = {
        "p(\"a\\\"b\") p(\"a\\\\\") q(\"\\\"\",\"\\n\") z",
        "p(\"a\\\nb\") q(\"c\") z",
        "p(\"a\\\rb\") q(\"c\") z",
        "p(\"a\\\"\nq(b)",
        "p(\"a\0b\") q(\"c\\\0\") z"s,
        "p(\"x\\\\\\\"y\",#inf,#sup) q(#in) r(#infx) z(#sup)",
        "p((#inf,),-1) q(#sup,\"\\\\\") r(#su,a) z",
        "p(#inf)(a) q",
    };
    for (const std::string& line : lines) {
        std::string input = "a\nx " + line + " " + line + "\nz p(\"s\")\nSATISFIABLE\n";
        for (const char* filter : {"p", "q,r", "z", "p/2,q/1"}) {
            SCOPED_TRACE(::testing::PrintToString(line) + " filter " + filter);
            FilterResult byToken = runAnswerFilter(input, filter, 1);
            for (size_t blockSize : {size_t{7}, size_t{4093}, kDefaultBlockSize}) {
                FilterResult bySkim = runAnswerFilter(input, filter, blockSize);
                ASSERT_EQ(bySkim.out.view(), byToken.out.view()) << "block " << blockSize;
                ASSERT_EQ(bySkim.err, byToken.err) << "block " << blockSize;
            }
        }
    }
}

// A "," or ")" directly after a word inside parentheses is taken with the
// word; at the top of an atom, after a closed list or after a value it ends
// the term or makes a syntax error, as the token parser has it.
TEST(AnswerFilter, SkimTakesTheDelimiterAfterAWordAsTheTokenParserDoes) {
    const std::vector<std::string> lines = {
        "p(a,b) q(1,-2,\"s\") z", "p,q z", "p),q z", "p(a)) z", "p(a),q z", "1,2 z",
        "-p,q z", "p(a,)(b) z", "p((a,),b) q((1,2),) z", "p(a)x z", "p(a b) z", "p(a,,b) z",
    };
    for (const std::string& line : lines) {
        std::string input = "a\nx " + line + " " + line + "\nz p(s)\nSATISFIABLE\n";
        for (const char* filter : {"p", "q,z", "p/2,/2"}) {
            SCOPED_TRACE(line + " filter " + filter);
            FilterResult byToken = runAnswerFilter(input, filter, 1);
            for (size_t blockSize : {size_t{7}, kDefaultBlockSize}) {
                FilterResult bySkim = runAnswerFilter(input, filter, blockSize);
                ASSERT_EQ(bySkim.out.view(), byToken.out.view()) << "block " << blockSize;
                ASSERT_EQ(bySkim.err, byToken.err) << "block " << blockSize;
            }
        }
    }
}
