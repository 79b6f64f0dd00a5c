// One atom of the solver output: a predicate name with its arguments, its
// exact equality and its printed form.
#pragma once

#include <string>
#include <vector>

struct Tuple {
    std::string name;               // one identifier, never empty
    std::vector<std::string> args;  // empty for an atom written without parentheses

    // Exact comparison: the names, the number of arguments, then each argument in order.
    bool operator==(const Tuple& other) const = default;
};

// Appends the printed form of atom to out: name, "(" args joined by "," ")"
// when there are arguments, then "." (no blank, no line end).
void appendPrinted(std::string& out, const Tuple& atom);
