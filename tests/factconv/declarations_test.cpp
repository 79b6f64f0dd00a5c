// The declaration word grammar: flags, bare, typed and range declarations.
#include "declarations.h"

#include <gtest/gtest.h>

namespace {

// "Name/fp" per symbol (flags only when set), then types and ranges.
std::string render(const Declarations& d) {
    std::string text;
    // The isfunc and ispartial flags are read by the same index as symbols, so both need at least
    // symbols.size() entries. A repeated declaration shows up as a repeated name, as in "P P".
    for (size_t i = 0; i < d.symbols.size(); ++i) {
        text += (i ? " " : "") + d.symbols[i];
        if (d.isfunc[i] || d.ispartial[i])
            text += std::string("/") + (d.isfunc[i] ? "f" : "") + (d.ispartial[i] ? "p" : "");
    }
    // Type lists follow the symbols in the iteration order of types. For example, "P[1] A P[1] B"
    // renders as "P P | P=A,B".
    for (const auto& [name, list] : d.types) {
        text += " | " + name + "=";
        for (size_t i = 0; i < list.size(); ++i) text += (i ? "," : "") + list[i];
    }
    // Angle brackets mark where each bound begins and ends, so a bound that itself holds dots
    // stays readable. For example, "Num[1..10]" renders as <1..10><Num[1..10>.
    for (const auto& [name, r] : d.ranges) text += " | " + name + "=<" + r.lower + "><" + r.upper + ">";
    return text;
}

// Requiring end > at means a run of blanks yields no empty words. Only ' ' separates words, so the
// tab in the "P[\t+2]" case stays inside its word.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// Every row must parse with an empty error message. Expected strings list only the declarations
// that were made: a lone or trailing flag leaves nothing.
TEST(Declarations, WordGrammar) {
    struct Case {
        const char* name;
        std::string words;
        std::string expected;
    };
    const Case cases[] = {
        {"flags apply to the next declaration only", "f p Edge Node", "Edge/fp Node"},
        {"flags persist over flag words", "f f p Edge", "Edge/fp"},
        {"trailing flags and lone flags declare nothing", "f", ""},
        {"flag words are whole and case-sensitive", "F fp -f", "F fp -f"},
        {"typed consumes exactly n words", "Edge[2] Node Node Node",
         "Edge Node | Edge=Node,Node"},
        {"type words are not classified", "P[1] f Q", "P Q | P=f"},
        {"zero count", "P[0]", "P"},
        {"empty count", "P[]", "P"},
        {"non-numeric count", "P[x]", "P"},
        {"negative count", "P[-1] A", "P A"},
        {"count read like a number", "P[\t+2] A B", "P | P=A,B"},
        {"missing closing bracket", "P[2 A B", "P | P=A,B"},
        {"repeated typed declaration appends", "P[1] A P[1] B", "P P | P=A,B"},
        {"range", "Num[1]..[10]", "Num | Num=<1><10>"},
        {"range inside one bracket pair", "Num[1..10]", "Num | Num=<1..10><Num[1..10>"},
        {"range without brackets", "a..b", "a..b | a..b=<a..b><a..b>"},
        {"later range replaces earlier", "f Num[1]..[2] Num[3]..[4]", "Num/f Num | Num=<3><4>"},
        {"range test comes before typed", "T[0]..[Max] A", "T A | T=<0><Max>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Declarations decl;
        EXPECT_EQ(readDeclarations(split(c.words), decl), "");
        EXPECT_EQ(render(decl), c.expected);
    }
}

// The message names the declaration word as written. The third row shows that a count too large
// for an int is reported as 2147483647.
TEST(Declarations, CountBeyondTheWordsIsAnError) {
    struct Case {
        std::string words;
        std::string message;
    };
    const Case cases[] = {
        {"P[3] A", "P[3]: declares 3 type names but 1 word follows"},
        {"Q P[2]", "P[2]: declares 2 type names but 0 words follow"},
        {"P[99999999999] A B", "P[99999999999]: declares 2147483647 type names but 2 words follow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        Declarations decl;
        EXPECT_EQ(readDeclarations(split(c.words), decl), c.message);
    }
}

}  // namespace
