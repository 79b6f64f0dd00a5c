// Fact files where most argument values are distinct.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shape.h"

// Writes about `bytes` bytes of facts; about 23 bytes a fact, one distinct
// text for every two facts, 40% of the facts in link/2.
ShapeInfo writeHighCardinality(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// The declaration words of those files (independent of size).
std::vector<std::string> highCardinalityVocabulary(std::uint64_t seed);
