// Ids held in the least byte width that fits the largest of them: a long
// tuple of a few distinct short texts needs a byte or two an element, where
// 4-byte ids alone would take twice the input that wrote them.
#pragma once

#include <cstdint>
#include <cstring>

#include "page_array.h"

struct NarrowIds {
    PageArray<uint8_t> bytes;
    size_t count = 0;
    unsigned width = 1;  // 1, 2 or 4 bytes an id
};

inline void storeId(uint8_t* at, unsigned width, uint32_t id) {
    switch (width) {
        case 1: at[0] = static_cast<uint8_t>(id); break;
        case 2:
            at[0] = static_cast<uint8_t>(id);
            at[1] = static_cast<uint8_t>(id >> 8);
            break;
        default: std::memcpy(at, &id, 4); break;
    }
}

inline uint32_t loadId(const uint8_t* at, unsigned width) {
    switch (width) {
        case 1: return at[0];
        case 2: return uint32_t{at[0]} | uint32_t{at[1]} << 8;
        default: {
            uint32_t id;
            std::memcpy(&id, at, 4);
            return id;
        }
    }
}

// Rewrites every id in a wider width, from the back so that it needs no
// second array: each id is widened at most twice, so appending stays linear.
void widenIds(NarrowIds& ids, unsigned width);

inline void pushId(NarrowIds& ids, uint32_t id) {
    if (ids.width < 4 && id >= (uint32_t{1} << (8 * ids.width))) widenIds(ids, id < 0x10000 ? 2 : 4);
    size_t at = ids.count * ids.width;
    ids.bytes.reserve(at + ids.width);
    storeId(ids.bytes.data() + at, ids.width, id);
    ids.bytes.setSize(at + ids.width);
    ++ids.count;
}

inline uint32_t idAt(const NarrowIds& ids, size_t i) { return loadId(ids.bytes.data() + i * ids.width, ids.width); }
