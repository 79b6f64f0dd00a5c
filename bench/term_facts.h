// Fact files with every kind of term a grounder prints in text mode.
#pragma once
#include <cstdint>
#include <string>

#include "shape.h"

// Writes about `bytes` bytes of facts, directives and comments; the meta
// "expect" lists the number of distinct tuples of some declared symbols, and
// expectedStderr the converter's warning about the compound facts.
ShapeInfo writeTermFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// The converter's warning line for `count` dropped facts, the first `first`.
std::string compoundWarning(std::uint64_t count, const std::string& first);
