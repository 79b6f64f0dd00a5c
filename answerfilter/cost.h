// The cost of an answer set: the integers of the solver's "Optimization:"
// line, kept as the text that skipRestOfLine writes (each value's decimal,
// one blank between two), so that a cost is held in no more bytes than its
// line and is written back as the solver printed it.
#pragma once

#include <string_view>

// Orders two costs as the solver ranks its priority levels: element by
// element from the left, a cost that is a prefix of the other first.
// Negative when a comes first, 0 when they are equal, positive otherwise.
int compareCosts(std::string_view a, std::string_view b);
