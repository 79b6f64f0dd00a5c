// Solver outputs whose exact report is known: the meta holds the filter
// list, its digest ("report_digest") and size ("report_bytes").
#pragma once
#include <cstdint>

#include "shape.h"

// Models of 3000 plain atoms; the filter names five predicates that make up
// a third of the atoms.
ShapeInfo writeThirdSelected(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// Models of 3000 atoms with signed numbers, strings, nested terms, tuples,
// primes and classical negation; the filter uses name/N fields.
ShapeInfo writeTermAnswers(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// One model of one atom p(a,b,...) of bytes/2 one-letter arguments, selected
// whole; "kept_bytes" is the size of its printed form.
ShapeInfo writeBigAtom(Sink& out, std::uint64_t bytes, std::uint64_t seed);
