// Random solver output for the tests that run two ways of reading it side
// by side: answer-set lines of atoms (old-style names or the terms of real
// models), the solver's status, query, optimisation and banner lines, and
// stray bytes, separators and cuts that break a line. Each test picks the
// shape it needs; filter lists are drawn mostly from the atoms just made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Draws from a fixed-seed generator by plain modulo, so that the cases are
// the same with every standard library.
struct Draw {
    std::mt19937 random;
    std::vector<std::string> names;  // of the atoms made for the current input
    std::vector<size_t> arities;     // theirs, in the same order
    explicit Draw(uint32_t seed) : random(seed) {}
    size_t below(size_t n) { return random() % n; }
    bool chance(int percent) { return below(100) < static_cast<size_t>(percent); }
    template <typename T>
    const T& pick(const std::vector<T>& options) { return options[below(options.size())]; }
};

// What one input draws: terms or old-style atoms, how many lines and atoms,
// whether stray bytes, cuts and keyword-named first atoms may end the parse
// early, and what stands between atoms and breaks lines.
struct Shape {
    bool terms = true;
    size_t maxLines = 8;
    size_t maxAtoms = 5;
    bool noisy = true;
    bool shown = false;  // shown terms, the solver's own lines and its banner
    // Put between two atoms in place of a blank, and before the first one
    // now and then (NUL, high bytes, punctuation); empty: blanks only.
    std::vector<std::string> separators = {};
    // Inserted at a random place of an answer-set line in breakPercent of
    // them (brackets, quotes, line ends, keywords); empty: none.
    std::vector<std::string> breakers = {};
    int breakPercent = 20;
    // After an answer set now and then its cost as the solver prints it in
    // its modes: behind a "Consequences:" line, without integers, of two
    // levels, and the same model with the same cost printed again.
    bool costs = false;
};

std::string randomSolverOutput(Draw& d, const Shape& shape);

// A filter list of up to four fields, mostly names (often with an arity) of
// the atoms of the last randomSolverOutput, now and then a malformed field.
std::string randomFilterList(Draw& d, bool terms);
