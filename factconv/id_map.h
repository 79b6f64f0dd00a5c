// A small map from text id to an index, for the few ids that name symbols or
// types. An array indexed by id would be as long as the largest such id,
// and a predicate first met late in a large file has an id in the millions.
#pragma once

#include <cstdint>
#include <vector>

#include "string_table.h"

struct IdMap {
    std::vector<uint32_t> keys;    // id + 1 per slot, 0 for an empty slot
    std::vector<uint32_t> values;
    size_t count = 0;
};

// The value of id, or kNoId when it has none.
uint32_t findId(const IdMap& map, uint32_t id);

// Sets the value of id, which has none yet.
void insertId(IdMap& map, uint32_t id, uint32_t value);

// Calls visit(id, value) for every entry, in no particular order.
template <typename Visit>
void forEachId(const IdMap& map, Visit visit) {
    for (size_t slot = 0; slot < map.keys.size(); ++slot) {
        if (map.keys[slot] != 0) visit(map.keys[slot] - 1, map.values[slot]);
    }
}
