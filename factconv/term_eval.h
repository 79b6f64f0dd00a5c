// Terms that the grounder computes before it sees a fact: the values of
// #const definitions, integer arithmetic in arguments, and range bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One "#const NAME=TERM." as the scanner read it, in the order of the input.
struct ConstantDefinition {
    std::string name;   // NAME, as written
    std::string value;  // TERM as written (blanks and line ends kept)
    uint64_t line = 0;  // the line of "#const", from 1, for the warning
};

// The resolved constants: each name's value as the plain text the grounder
// prints (an integer in decimal, a symbol, a string, a compound term as
// written), "" for a value that cannot be computed (every fact that uses the
// name is dropped), and the names that were defined more than once (the
// first definition is kept). evaluateArgument(NAME) tells which is which.
struct Constants {
    std::vector<std::pair<std::string, std::string>> values;  // sorted by name
    std::vector<ConstantDefinition> duplicates;               // later definitions, ignored
    bool empty() const { return values.empty(); }
};

// Resolves the definitions of one input as the grounder does: a definition
// may use any other, before or after it; a name used inside its own
// definition stands for itself ("#const a=a." is the symbol a), and so does,
// in a cycle (which the grounder refuses), the name defined first.
Constants resolveConstants(const std::vector<ConstantDefinition>& definitions);

enum class TermResult {
    unchanged,  // no constant, no arithmetic: the text stands as it is
    replaced,   // text holds what the grounder prints for it
    undefined,  // the grounder drops the fact ("operation undefined")
    compound    // evaluates to a compound term (a constant bound to f(x)): dropped as compound
};

struct EvaluatedTerm {
    TermResult result = TermResult::unchanged;
    std::string text;  // for replaced: "3", "-1", "0..2", "foo", "\"s\""
    bool readable = true;  // false: no term reads the text, whatever it holds
};

// True when an argument text (as the scanner keeps it) holds an arithmetic
// operator, blanks around "..", or parentheses/bars of arithmetic: the cheap test
// the scanner uses to mark texts that need evaluateArgument after the scan.
bool hasArithmetic(std::string_view argument);

// The value of one argument: an integer expression, a range "LO..HI" whose bounds are
// expressions (blanks and line ends allowed around ".."), or a name that is a constant.
// Integers are computed in 32 bits with wrap-around, as the grounder 5.4 does.
// The argument is the text as written (names not capitalised); a text with
// no operator, blank, parenthesis or constant is unchanged, even where the
// grounder would print it otherwise (2147483648, 007). A text the grounder
// refuses or cannot compute (a variable in arithmetic, INT32_MIN / -1, a
// syntax error) is undefined.
EvaluatedTerm evaluateArgument(std::string_view argument, const Constants& constants);
