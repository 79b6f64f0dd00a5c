// Open addressing with linear probing; the table stays at most half full.
#include "id_map.h"

namespace {

size_t slotOf(const IdMap& map, uint32_t id) {
    // Sizes are powers of two (64, then doubling), so the mask keeps the slot in range.
    return static_cast<size_t>(mixKey(id)) & (map.keys.size() - 1);
}

void place(IdMap& map, uint32_t id, uint32_t value) {
    size_t mask = map.keys.size() - 1;
    size_t slot = slotOf(map, id);
    while (map.keys[slot] != 0) slot = (slot + 1) & mask;
    map.keys[slot] = id + 1;
    map.values[slot] = value;
}

void grow(IdMap& map) {
    IdMap old = std::move(map);
    size_t size = old.keys.empty() ? 64 : old.keys.size() * 2;
    map.keys.assign(size, 0);
    map.values.assign(size, 0);
    map.count = old.count;
    forEachId(old, [&](uint32_t id, uint32_t value) { place(map, id, value); });
}

}  // namespace

uint32_t findId(const IdMap& map, uint32_t id) {
    // A map that was never inserted into has no slots, and the mask would wrap.
    if (map.count == 0) return kNoId;
    size_t mask = map.keys.size() - 1;
    for (size_t slot = slotOf(map, id);; slot = (slot + 1) & mask) {
        if (map.keys[slot] == id + 1) return map.values[slot];
        if (map.keys[slot] == 0) return kNoId;
    }
}

void insertId(IdMap& map, uint32_t id, uint32_t value) {
    // Grows before the table passes half full: at 64 slots holding 32 ids, 33 × 2 = 66 > 64
    // doubles it to 128, so probes always meet an empty slot.
    if ((map.count + 1) * 2 > map.keys.size()) grow(map);
    place(map, id, value);
    ++map.count;
}
