// Fact files on which a converter's time or memory may grow faster than the
// input: each reported per byte at two sizes, not timed against sort.
#pragma once
#include <cstdint>
#include <string>

#include "rng.h"
#include "shape.h"

// 8-byte argument texts of "p(...)." facts, all distinct, whose mixed keys
// under the old index placement (old_hash.h) share the flood bits.
ShapeInfo writeCollidingFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// One crafted text: a small letter, then seven small letters or digits,
// whose capitalised form has flood bits equal to target.
std::string craftedText(Rng& r, std::uint64_t target);

// p0(a). p1(a). ...: every fact a predicate of its own; P0, P64, P128, ...
// declared.
ShapeInfo writeNewPredicates(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// row(...) facts of 256 to 511 arguments of one or two bytes.
ShapeInfo writeLongFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// One fact huge(...) of one- or two-letter arguments, Huge declared: the
// whole file is one atom whose arguments are all read.
ShapeInfo writeHugeFact(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// One fact pool(a;b;...) of one- or two-letter alternatives, Pool declared:
// a pool of millions of facts in one statement.
ShapeInfo writePoolFact(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// One name of no declared symbol, `bytes` letters long, then "p(a).", P
// declared: a token as large as the file.
ShapeInfo writeLongName(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// Lines "p(a). q(b)." with P declared with one type per line, then Q: the
// scan switches between a symbol with very many types and one without.
ShapeInfo writeTypedFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// big(1). big(2). ... with one range declaration "Rk[Big]..[Big]" per 20
// facts: every range's bounds are the least and greatest Big.
ShapeInfo writeRangeFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed);
