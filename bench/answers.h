// Generator of solver output: answer sets of atoms in the solver's text
// format, for listing mode or with a query line for query mode.
#pragma once
#include <cstdint>
#include <string>

#include "sink.h"

// The name of the predicate that makes up about 1% of the atoms.
inline constexpr const char* selectedName = "sel";

struct AnswerStats {
    std::uint64_t lines = 0;    // input lines, the status and statistics lines included
    std::uint64_t sets = 0;     // answer sets (models) written
    std::uint64_t atoms = 0;    // atoms in all answer sets
    std::uint64_t selected = 0; // atoms named selectedName
    std::string queryAtom;      // query mode: the atom asked, in printed form
};

// Writes answer sets of `atoms` atoms each until about `bytes` bytes are
// out. Without `query`: the solver's full format (version line, "Answer: N"
// lines, status, statistics). With `query`: a query line first, then the
// bare models and the status line, as a quiet solver run prints them, so that
// the first answer set is the first model; the query atom is in every model.
AnswerStats writeAnswers(Sink& out, std::uint64_t bytes, std::uint32_t atoms,
                         std::uint64_t seed, bool query);
