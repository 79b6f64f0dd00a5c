// Facts whose arguments the grounder computes, and constants applied to the
// facts stored before their definition: the work after a scan that saw
// "#const" or arithmetic. A scan without either never calls it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RelationStore;
struct ScanSummary;

// An atom (a pool whole) as written, held by the scanner until all
// constants are known: one of its arguments holds arithmetic or a range
// whose bounds may be constants, or is a constant defined before it.
struct HeldFact {
    std::string text;              // from its name to its ")"
    uint64_t compoundBefore = 0;   // the facts counted as compound before it
    uint64_t variableBefore = 0;   // and as holding a variable
};

// Resolves the constants of the scan, changes every stored argument that
// is the name of a constant into its value, and reads the held atoms again
// with each argument that the grounder computes replaced by its value: a
// fact whose value cannot be computed is dropped as compound. Their
// compound facts and facts with variables are counted in scan, the first in
// input order quoted. Returns the warning lines for the constants defined
// more than once.
std::vector<std::string> applyTerms(RelationStore& store, ScanSummary& scan);
