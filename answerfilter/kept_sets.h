// The answer sets that count under --optimal, as far as needed to tell the
// solver printing one of them again: when it enumerates the optima it
// prints the last model of its search once more. Each is held as the text
// of all its atoms (not only the listed ones), found by its hash.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "byte_buffer.h"

struct KeptSets {
    ByteBuffer texts;  // the atoms of each kept answer set, one after another
    struct Place {
        size_t from = 0;
        size_t size = 0;
    };
    std::unordered_multimap<size_t, Place> byHash;
};

// Keeps atoms (the text of an answer set's atoms) unless an equal text is
// kept already. True when it was new.
bool keepUnlessRepeated(KeptSets& kept, std::string_view atoms);

// Forgets every kept answer set and gives the memory back.
void release(KeptSets& kept);
