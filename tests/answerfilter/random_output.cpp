/*
 * Builds random solver-like output and random filter lists for the answer filter's tests.
 * randomSolverOutput assembles lines of atoms, status, query, solver and cost lines as the Shape
 * allows, then may mutate or truncate the text when the shape is noisy. Each atom drawn records
 * its name and arity in the Draw's names and arities. randomFilterList later picks fields from
 * those, so it has to be called after randomSolverOutput on the same Draw to name atoms that occur
 * in that output.
 */
#include "random_output.h"

namespace {

// Words that need no term syntax; they are the only ones drawn when terms is false.
const std::vector<std::string> kOldWords = {"p", "q", "r", "a", "b", "x", "1", "42", "Answer", "foo_1", "SATISFIABLE"};
// Words that need term syntax: negation, primes, quoted strings with escapes, and #inf and #sup.
const std::vector<std::string> kNewWords = {
    "-p",  "-1",    "-42",       "p'",          "x''",          "-rain",   "\"Alice Smith\"", "\"a\\\"b\"",
    "\"\\\\\"", "\"\"", "\"a,b)\"", "\"p(1)\"", "#inf", "#sup", "-0", "q'", "-x'", "\"\\n\""};

// Blanks that may stand between two tokens.
std::string gap(Draw& d) {
    // Most calls return no blank at all, so tokens usually touch.
    if (!d.chance(15)) return "";
    return d.pick(std::vector<std::string>{" ", "  ", "\t", " \t "});
}

std::string word(Draw& d, bool terms) {
    return terms && d.chance(45) ? d.pick(kNewWords) : d.pick(kOldWords);
}

// Declared ahead because term and args call each other.
std::string term(Draw& d, bool terms, int depth);

// Each argument is drawn one level deeper, and blanks may appear around the commas and inside the
// parentheses.
std::string args(Draw& d, bool terms, int depth, size_t count) {
    std::string text = std::string("(") + gap(d);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += gap(d) + "," + gap(d);
        text += term(d, terms, depth + 1);
    }
    return text + gap(d) + ")";
}

std::string term(Draw& d, bool terms, int depth) {
    // Without terms, or at depth 3 and below, kind is 0, so recursion stops at a plain word. Kinds
    // 0 to 5 give a word, 6 and 7 a word with arguments, and 8 and 9 a tuple.
    size_t kind = terms && depth < 3 ? d.below(10) : 0;
    if (kind < 6) return word(d, terms);
    if (kind < 8) return word(d, terms) + gap(d) + args(d, terms, depth, 1 + d.below(3));
    // A tuple: (), (t,), or (t1,...,tn).
    size_t count = d.below(4);
    if (count == 0) return std::string("(") + gap(d) + ")";
    // Half the one-element tuples get a trailing comma, "(t,)"; the rest fall through to the loop
    // and come out as "(t)".
    if (count == 1 && d.chance(50)) return std::string("(") + term(d, terms, depth + 1) + gap(d) + "," + gap(d) + ")";
    std::string text = "(";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += ",";
        text += gap(d) + term(d, terms, depth + 1);
    }
    return text + ")";
}

// A term that only shown terms put where an atom stands: a tuple, a
// negated tuple, or a number, string or #inf with a tuple right after it.
std::string shownTerm(Draw& d) {
    // Starts as a two-element tuple; when the second term is skipped it becomes "(t,)".
    std::string tuple = "(";
    tuple += term(d, true, 1);
    tuple += gap(d);
    tuple += ',';
    tuple += gap(d);
    if (!d.chance(30)) tuple += term(d, true, 1);
    tuple += ')';
    // Now and then a fixed short tuple replaces it, so "()", "(a)" and "(1,)" also occur.
    if (d.chance(20)) tuple = d.pick(std::vector<std::string>{"()", "(a)", "(1,)"});
    // It is recorded as an empty name of arity 2, so a filter field drawn from it can be empty or
    // "/2".
    d.names.push_back("");
    d.arities.push_back(2);
    switch (d.below(4)) {
        case 0: return tuple;
        // The tuple is negated in place, "-(...)".
        case 1: return tuple.insert(0, 1, '-');
        case 2: return d.pick(std::vector<std::string>{"-2", "7", "\"s\"", "#inf", "#sup"}) + gap(d) + tuple;
        // The negated tuple is placed as the argument of p, "p(-(...))".
        default: return "p(-" + tuple + ")";
    }
}

std::string atom(Draw& d, bool terms, bool shown = false) {
    if (shown && d.chance(25)) return shownTerm(d);
    std::string name = word(d, terms);
    // An atom either has no arguments or has 1 to 3.
    size_t arity = d.chance(40) ? 0 : 1 + d.below(3);
    d.names.push_back(name);
    d.arities.push_back(arity);
    return arity == 0 ? name : name + gap(d) + args(d, terms, 0, arity);
}

// Bytes that the scanner treats apart, put anywhere by the mutations.
const std::vector<std::string> kStray = {"-", "'", "\"", "#", "\\", "(", ")", ",", "?", " ", "\r",
                                         "\n", "\x80", std::string(1, '\0'), "%", ".", "#in", "/",
                                         "\\\n", "\\\r", "\"\\", "-\"", "'\"", "*** ", ":1:2: info: ",
                                         ":3:4-5: error: ", "\n  ", "\n\n"};



// The solver's own lines, as the full output and -V0 print them.
const std::vector<std::string> kSolverLines = {
    "clingo version 5.4.1", "clasp version 3.3.5", "Reading from x.lp", "Solving...", "Models       : 3",
    "  Optimum    : yes", "Consequences: [1;2]", "Time         : 0.01s (Solving: 0.00s 1st Model: 0.00s)",
    "Threads      : 2        (Winner: 0)", "Optimization : -3", "Calls        : 1", "", "Answer: 7", "Answer: 8",
    "Optimization: 3 -2", "  Binary     : 0        (Ratio:   0.00%)", "Tight        : Yes",
    // The messages on standard error that 2>&1 merges in, and the first lines
    // of the other output formats.
    "x.lp:2:9-13: info: atom does not occur in any rule head:", "  r(X)", "-:1:3-4: note: 'X' is unsafe",
    "<cmd>: error: file could not be opened:", "p.lp:1:1-2:3: warning: w", "*** Warn : (clasp): w",
    "*** ERROR: (clingo): parsing failed", "ANSWER", "INCONSISTENT", "% clingo version 5.4.1", "{"};

}  // namespace

namespace {

// The solver's lines after a model when it optimises: none, or its cost,
// in brave and cautious modes after the consequences.
std::string costLines(Draw& d) {
    // Cost lines follow only some answer sets; an "Optimization:" line with no value also occurs.
    if (d.chance(30)) return "";
    std::string lines = d.chance(30) ? "Consequences: [" + std::to_string(d.below(3)) + ";2]\n" : "";
    if (d.chance(10)) return lines + "Optimization:\n";
    lines += "Optimization: " + std::to_string(d.below(3));
    // The cast happens before subtracting 1, so the result is -1, 0 or 1 rather than an unsigned
    // wrap.
    if (d.chance(30)) lines += " " + std::to_string(static_cast<int>(d.below(3)) - 1);
    return lines + "\n";
}

}  // namespace

std::string randomSolverOutput(Draw& d, const Shape& shape) {
    bool terms = shape.terms;
    // Cleared so that the filter list drawn next sees only this output's atoms.
    d.names.clear();
    d.arities.clear();
    std::string text;
    std::vector<std::string> firstAtoms;
    size_t lines = 1 + d.below(shape.maxLines);
    for (size_t i = 0; i < lines; ++i) {
        // Out of 20: 0 to 11 give an answer set line, 12 and 13 a status line, 14 UNKNOWN or an
        // "Answer:" line, 15 a query, 16 and 17 a solver line or an empty set, and the rest an
        // Optimization line.
        size_t kind = d.below(20);
        std::string line;
        if (kind < 12) {
            size_t count = 1 + d.below(shape.maxAtoms);
            for (size_t a = 0; a < count; ++a) {
                std::string one = atom(d, terms, shape.shown);
                while (!shape.noisy && a == 0 && one.rfind("SATISFIABLE", 0) == 0) one = atom(d, terms);
                // Up to eight atoms are kept so that a later query can ask for one already listed.
                if (firstAtoms.size() < 8) firstAtoms.push_back(one);
                // With separators, every atom after the first gets one, and the first sometimes
                // does too.
                if (!shape.separators.empty() && (a > 0 || d.chance(10))) {
                    line += d.pick(shape.separators);
                } else if (a > 0) {
                    line += std::string(" ") + gap(d);
                }
                line += one;
            }
            if (!shape.breakers.empty() && d.chance(shape.breakPercent)) {
                // A breaker may land anywhere in the line, even inside a token.
                line.insert(d.below(line.size() + 1), d.pick(shape.breakers));
            }
        } else if (kind < 14) {
            line = d.pick(std::vector<std::string>{"SATISFIABLE", "UNSATISFIABLE", "OPTIMUM FOUND", "SATISFIABLE  "});
        } else if (kind < 15) {
            line = d.chance(20) ? "UNKNOWN" : "Answer: " + std::to_string(i);
        } else if (kind < 16) {
            // The asked atom is surrounded by a blank on each side, plus any drawn gaps.
            std::string asked = !firstAtoms.empty() && d.chance(60) ? d.pick(firstAtoms) : atom(d, terms);
            line = std::string("?") + gap(d) + " " + asked + " " + gap(d) + "?";
        } else if (shape.shown && kind < 18) {
            line = d.pick(kSolverLines);
        } else if (kind < 18) {
            line = "";  // an empty answer set
        } else {
            // The value runs from -10 to 9.
            line = "Optimization: " + std::to_string(static_cast<int>(d.below(20)) - 10);
        }
        text += line + (d.chance(5) ? "\r\n" : "\n");
        if (shape.costs && kind < 12) {
            std::string cost = costLines(d);
            text += cost;
            // The answer set line is repeated with the same cost lines.
            if (d.chance(30)) text += line + "\n" + cost;  // printed again, as with --opt-mode=optN
        }
    }
    size_t mutations = shape.noisy && d.chance(30) ? 1 + d.below(3) : 0;
    // Each mutation inserts a stray piece or deletes one byte; the loop stops if the text becomes
    // empty.
    for (size_t m = 0; m < mutations && !text.empty(); ++m) {
        size_t at = d.below(text.size() + 1);
        if (d.chance(70)) {
            text.insert(at, d.pick(kStray));
        } else if (at < text.size()) {
            text.erase(at, 1);
        }
    }
    // The cut may fall mid-token or mid-line, and can leave the text empty.
    if (shape.noisy && d.chance(5)) text.resize(d.below(text.size() + 1));  // cut anywhere
    return text;
}

std::string randomFilterList(Draw& d, bool terms) {
    std::vector<std::string> names = kOldWords;
    if (terms) names.insert(names.end(), kNewWords.begin(), kNewWords.end());
    std::string list;
    // Up to four fields; zero gives an empty list unless a trailing comma is added below.
    size_t count = d.below(5);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) list += ',';
        // Mostly the name of an atom of the input, often with its arity.
        bool seen = !d.names.empty() && d.chance(75);
        // The same index is used for the name and its arity, so a true arity belongs to that name.
        size_t at = seen ? d.below(d.names.size()) : 0;
        std::string field = seen ? d.names[at] : d.pick(names);
        size_t suffix = d.below(10);
        // Suffix 0 or 1 adds a random arity of 0 to 3, 2 or 3 adds the atom's recorded arity when
        // the name was seen, and 4 adds a malformed suffix.
        if (suffix < 2) field += std::string("/") + std::to_string(d.below(4));
        else if (suffix < 4 && seen) field += std::string("/") + std::to_string(d.arities[at]);
        else if (suffix == 4) field += d.pick(std::vector<std::string>{"/", "/x", "/01", "/1/2", "/-1", " "});
        // An unseen field is sometimes replaced by a bare arity such as "/2".
        if (!seen && d.chance(15)) field = std::string("/") + std::to_string(d.below(4));  // tuples
        list += field;
    }
    if (d.chance(10)) list += ',';
    return list;
}
