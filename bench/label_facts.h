// Fact files of long labels: one big relation and many small ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shape.h"

// Writes about `bytes` bytes: about 23 bytes a fact, some 0.5 distinct texts
// a fact (labels such as lbl_0012345), two thirds of the facts in in/2, the
// rest spread over 300 small predicates.
ShapeInfo writeLabelFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed);
