// Arguments with the constants they see and what the grounder made of
// them: each expectation is what `gringo --text` printed for the fact
// p(ARGUMENT) after the "#const" lines. The unit test holds evaluateArgument
// to the table; the solver test holds the table to the grounder itself.
#pragma once

#include <string_view>
#include <vector>

#include "term_eval.h"

// One definition as a #const line gives it; a value may name other constants whatever their order
// of definition, so m defined as n*2 evaluates to 6 whether n comes before or after it.
struct TermDefinition {
    const char* name;
    // The value text as written after the name; blanks around it are allowed, so "3 + 1 " gives 4,
    // and a value of 2147483648 wraps to -2147483648.
    const char* value;
};

// One argument, the constants in scope for it, and what evaluating it must give; a symbol constant
// may be negated, so with n defined as -x, -n gives x, but a string or #sup may not.
struct TermCase {
    std::vector<TermDefinition> constants;
    std::string_view argument;
    // replaced rewrites the argument to text; unchanged keeps it as written, also for a constant
    // defined as itself; undefined covers division by zero, 0**-1, and arithmetic on symbols,
    // strings or names with no definition; compound is a function term or tuple, also one reached
    // through a constant.
    TermResult result;
    std::string_view text;  // for replaced
};

// The table is built once, on the first call, and both tests read the same vector through the
// returned reference.
inline const std::vector<TermCase>& termCases() {
    using R = TermResult;
    static const std::vector<TermCase> cases = {
        // Every operator, with negative operands.
        {{}, "1+2", R::replaced, "3"},
        {{}, "-1+-2", R::replaced, "-3"},
        {{}, "3-5", R::replaced, "-2"},
        {{}, "-3- -5", R::replaced, "2"},
        {{}, "-3*4", R::replaced, "-12"},
        {{}, "-3*-4", R::replaced, "12"},
        {{}, "7/2", R::replaced, "3"},
        {{}, "-7/2", R::replaced, "-3"},
        {{}, "7/-2", R::replaced, "-3"},
        {{}, "-7/-2", R::replaced, "3"},
        {{}, "7\\2", R::replaced, "1"},
        {{}, "-7\\2", R::replaced, "-1"},
        {{}, "7\\-2", R::replaced, "1"},
        {{}, "-7\\-2", R::replaced, "-1"},
        {{}, "2**10", R::replaced, "1024"},
        {{}, "-2**2", R::replaced, "4"},
        {{}, "-2**3", R::replaced, "-8"},
        {{}, "2**-1", R::replaced, "0"},
        {{}, "-1**-1", R::replaced, "0"},
        {{}, "1**-5", R::replaced, "0"},
        {{}, "0**-1", R::undefined, ""},
        {{}, "0**0", R::replaced, "1"},
        {{}, "|-3|", R::replaced, "3"},
        {{}, "-|3|", R::replaced, "-3"},
        {{}, "|2-5|*2", R::replaced, "6"},
        {{}, "||-2|-|3||", R::replaced, "1"},
        {{}, "1&3", R::replaced, "1"},
        {{}, "5?2", R::replaced, "7"},
        {{}, "5^1", R::replaced, "4"},
        {{}, "~5", R::replaced, "-6"},
        {{}, "-~1", R::replaced, "2"},
        // Precedence and associativity.
        {{}, "1+2*3", R::replaced, "7"},
        {{}, "(1+2)*3", R::replaced, "9"},
        {{}, "10-3-2", R::replaced, "5"},
        {{}, "1-(2-3)", R::replaced, "2"},
        {{}, "100/10/5", R::replaced, "2"},
        {{}, "10\\3\\2", R::replaced, "1"},
        {{}, "2*3\\4", R::replaced, "2"},
        {{}, "7\\4*3", R::replaced, "9"},
        {{}, "10/3*3", R::replaced, "9"},
        {{}, "2**3**2", R::replaced, "512"},
        {{}, "(2**3)**2", R::replaced, "64"},
        {{}, "2*2**3", R::replaced, "16"},
        {{}, "3*-2**2", R::replaced, "12"},
        {{}, "~2**2", R::replaced, "9"},
        {{}, "1^2?3", R::replaced, "2"},
        {{}, "6?1&3", R::replaced, "7"},
        {{}, "5&3+1", R::replaced, "4"},
        {{}, "--3", R::replaced, "3"},
        {{}, "- -3", R::replaced, "3"},
        {{}, "-(3)", R::replaced, "-3"},
        {{}, "((2))", R::replaced, "2"},
        // Division by zero.
        {{}, "1/0", R::undefined, ""},
        {{}, "1\\0", R::undefined, ""},
        {{}, "0/0", R::undefined, ""},
        {{}, "-5/(3-3)", R::undefined, ""},
        // 32 bits that wrap, literals too.
        {{}, "2147483647+1", R::replaced, "-2147483648"},
        {{}, "-2147483647-2", R::replaced, "2147483647"},
        {{}, "2147483647*2", R::replaced, "-2"},
        {{}, "-2147483648*-1", R::replaced, "-2147483648"},
        {{}, "-(-2147483648)", R::replaced, "-2147483648"},
        {{}, "|-2147483648|", R::replaced, "-2147483648"},
        {{}, "2**31", R::replaced, "-2147483648"},
        {{}, "2**32", R::replaced, "0"},
        {{}, "3**100", R::replaced, "-818408495"},
        {{}, "3**2147483647", R::replaced, "-1431655765"},
        {{}, "2**2147483647", R::replaced, "0"},
        {{}, "(-1)**2147483647", R::replaced, "-1"},
        {{}, "2147483648+0", R::replaced, "-2147483648"},
        {{}, "4294967296+1", R::replaced, "1"},
        {{}, "99999999999999999999+0", R::replaced, "1661992959"},
        {{}, "0x10+0", R::replaced, "16"},
        {{}, "0xff+0xFF", R::replaced, "-34"},
        {{}, "0o17*1", R::replaced, "15"},
        {{}, "0b101-1", R::replaced, "4"},
        // Blanks, line ends and comments between the tokens.
        {{}, "1 + 2", R::replaced, "3"},
        {{}, "1+\n2", R::replaced, "3"},
        {{}, "1 +\r\n\t2", R::replaced, "3"},
        {{}, "1+%c\n2", R::replaced, "3"},
        {{}, "1+%*c*%2", R::replaced, "3"},
        {{}, "3 ** 2", R::replaced, "9"},
        // Ranges: both bounds evaluated, blanks and line ends around "..".
        {{}, "1 .. 3", R::replaced, "1..3"},
        {{}, "1..\n3", R::replaced, "1..3"},
        {{}, "1\n..3", R::replaced, "1..3"},
        {{}, "1+1..3", R::replaced, "2..3"},
        {{}, "1..-1+3", R::replaced, "1..2"},
        {{}, "-1..1 + 1", R::replaced, "-1..2"},
        {{{"h", "3"}}, "0..h-1", R::replaced, "0..2"},
        {{{"n", "2"}}, "2*n..3*n", R::replaced, "4..6"},
        {{{"n", "5"}}, "1 .. n", R::replaced, "1..5"},
        {{{"a", "3"}}, "-a..a", R::replaced, "-3..3"},
        {{{"n", "a"}}, "1..n", R::undefined, ""},
        {{}, "1..2/0", R::undefined, ""},
        // Constants: numbers, symbols, strings, compound terms, and names
        // that are none.
        {{{"n", "3"}}, "n", R::replaced, "3"},
        {{{"n", "3"}}, "-n", R::replaced, "-3"},
        {{{"n", "3"}}, "n+1", R::replaced, "4"},
        {{{"n", "-3"}}, "n*n", R::replaced, "9"},
        {{{"n", "x"}}, "n", R::replaced, "x"},
        {{{"n", "x"}}, "-n", R::replaced, "-x"},
        {{{"n", "-x"}}, "n", R::replaced, "-x"},
        {{{"n", "-x"}}, "-n", R::replaced, "x"},
        {{{"n", "x"}}, "n+0", R::undefined, ""},
        {{{"n", "\"s\""}}, "n", R::replaced, "\"s\""},
        {{{"n", "\"s\""}}, "-n", R::undefined, ""},
        {{{"n", "f(1)"}}, "n", R::compound, ""},
        {{{"n", "(1,2)"}}, "n", R::compound, ""},
        {{{"n", "#sup"}}, "n", R::replaced, "#sup"},
        {{{"n", "#sup"}}, "-n", R::undefined, ""},
        {{{"n", "2147483648"}}, "n", R::replaced, "-2147483648"},
        {{{"n", "3 + 1 "}}, "n", R::replaced, "4"},
        {{{"n", "3"}, {"m", "n*2"}}, "m", R::replaced, "6"},
        {{{"m", "n*2"}, {"n", "3"}}, "m", R::replaced, "6"},
        {{{"a", "b"}, {"b", "c"}, {"c", "5"}}, "a", R::replaced, "5"},
        {{{"a", "a"}}, "a", R::unchanged, ""},
        {{{"a", "a+1"}}, "a", R::undefined, ""},
        {{{"a", "b"}, {"b", "b"}}, "a", R::replaced, "b"},
        {{{"n", "3/0"}}, "n", R::undefined, ""},
        {{{"n", "k+1"}}, "n", R::undefined, ""},
        {{{"_c", "1"}}, "_c", R::replaced, "1"},
        {{{"a'", "1"}}, "a'", R::replaced, "1"},
        {{{"a", "1"}}, "a'+0", R::undefined, ""},
        {{{"f", "3"}}, "f(1)", R::compound, ""},
        {{}, "k+1", R::undefined, ""},
        {{}, "- x", R::replaced, "-x"},
        {{}, "--x", R::replaced, "x"},
        {{}, "(a)", R::replaced, "a"},
        {{}, "f(1)+1", R::undefined, ""},
        {{}, "(1,2)+1", R::undefined, ""},
        {{}, "-f(x)", R::compound, ""},
        {{}, "(1,2)", R::compound, ""},
        {{}, "()", R::compound, ""},
        {{}, "(1,)", R::compound, ""},
        {{}, "\"s\"+1", R::undefined, ""},
        {{}, "-\"s\"", R::undefined, ""},
        {{}, "#sup+1", R::undefined, ""},
        {{}, "-#inf", R::undefined, ""},
        {{}, "|x|", R::undefined, ""},
        // Plain terms that the grounder prints as written stand as they are.
        {{}, "-3", R::unchanged, ""},
        {{}, "x", R::unchanged, ""},
        {{}, "-x", R::unchanged, ""},
        {{}, "_c", R::unchanged, ""},
        {{}, "a'", R::unchanged, ""},
        {{}, "\"a+b\"", R::unchanged, ""},
        {{}, "#inf", R::unchanged, ""},
        {{}, "1..5", R::unchanged, ""},
        {{}, "-3..-1", R::unchanged, ""},
    };
    // Plain terms that the grounder prints as written, such as -3, x, #inf and the range 1..5,
    // come back unchanged, while a range with blanks or operations in it, such as 1 .. 3, is
    // replaced by its evaluated bounds.
    return cases;
}
