// Generator of fact files shaped like a grounder's output, and of the
// declaration words that describe them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sink.h"

struct FactStats {
    std::uint64_t facts = 0;      // fact lines written, repeats included
    std::uint64_t repeats = 0;    // lines that repeat a recent fact
    std::uint64_t comments = 0;   // "%" comment lines
};

// Writes facts until about `bytes` bytes are out; same seed, same file.
FactStats writeFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// The declaration words for files made with this seed (independent of size).
std::vector<std::string> vocabulary(std::uint64_t seed);
