// Interning into one remappable arena with a linear-probing hash index.
#include "string_table.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "prefetch.h"

namespace {

// Ids are kept below this, so that an index of at most 2^31 slots, three
// quarters full, holds them all.
constexpr uint32_t kMaxTexts = uint32_t{3} << 29;

// The 32 bits of a text's hash that place it: its home slot is their low
// bits, and its slot keeps the others.
uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash); }

}  // namespace

// The index's helpers, which reach into the table's members.
struct StringTableAccess {
    static uint32_t maskOf(const StringTable& table) { return static_cast<uint32_t>(table.index.size() - 1); }

    // The slot holding text, or the empty slot where it would go. A slot
    // whose hash bits match is compared with the stored text in full.
    static size_t probeSlot(const StringTable& table, std::string_view text, uint64_t hash) {
        uint32_t mask = maskOf(table);
        uint32_t tag = tagOf(hash);
        for (uint32_t slot = tag & mask;; slot = (slot + 1) & mask) {
            IndexSlot at = table.index[slot];
            if (at == 0) return slot;
            if (((at ^ tag) & ~mask) == 0 && textOf(table, (at & mask) - 1) == text) return slot;
        }
    }

    // Doubles the index. A slot does not keep the bits of its text's home,
    // so the doubled index is filled anew from the texts, which are read in
    // the order they lie in memory and hashed again; the old index is freed
    // first, so that the two never coexist, which was the peak of memory on
    // files of many distinct texts.
    static void growIndex(StringTable& table) {
        size_t size = table.index.empty() ? 1024 : 2 * table.index.size();
        table.index.assignZeroed(size);  // frees the old index first
        uint32_t mask = maskOf(table);
        uint32_t count = static_cast<uint32_t>(textCount(table));
        // The slots lie at random: each is loaded some texts ahead.
        constexpr uint32_t kAhead = 16;
        uint32_t tags[kAhead];
        for (uint32_t id = 0; id < count + kAhead; ++id) {
            if (id >= kAhead) {
                uint32_t placed = id - kAhead;
                uint32_t tag = tags[placed % kAhead];
                uint32_t slot = tag & mask;
                while (table.index[slot] != 0) slot = (slot + 1) & mask;
                table.index[slot] = (tag & ~mask) | (placed + 1);
            }
            if (id < count) {
                uint32_t tag = tagOf(hashText(table, textOf(table, id)));
                tags[id % kAhead] = tag;
                prefetchLine(&table.index[tag & mask]);
            }
        }
    }
};

using Access = StringTableAccess;


void prefetchText(const StringTable& table, uint64_t hash) {
    if (table.index.size() == 0) return;
    // A probe often goes on to the next slots, which may lie in the next line.
    const char* slot = reinterpret_cast<const char*>(&table.index[tagOf(hash) & (table.index.size() - 1)]);
    prefetchLine(slot);
    prefetchLine(slot + 4 * sizeof(IndexSlot));
}

uint32_t copyOf(const StringTable& table, std::string_view, uint64_t hash) {
    if (table.index.size() == 0) return kNoId;
    uint32_t mask = Access::maskOf(table);
    uint32_t tag = tagOf(hash);
    for (uint32_t slot = tag & mask;; slot = (slot + 1) & mask) {
        IndexSlot at = table.index[slot];
        if (at == 0) return kNoId;
        if (((at ^ tag) & ~mask) == 0) return (at & mask) - 1;
    }
}


uint32_t internHashed(StringTable& table, std::string_view text, uint64_t hash) {
    // A load of at most three quarters keeps probe runs short.
    if ((textCount(table) + 1) * 4 > table.index.size() * 3) Access::growIndex(table);
    size_t slot = Access::probeSlot(table, text, hash);
    IndexSlot& at = table.index[slot];
    uint32_t mask = Access::maskOf(table);
    if (at != 0) return (at & mask) - 1;
    size_t count = textCount(table);
    if (count + 1 >= kMaxTexts || table.bytes.size() + text.size() > UINT32_MAX)
        throw std::length_error("too many distinct texts");
    if (table.starts.empty()) table.starts.push_back(0);
    table.bytes.reserve(TextSlack::capacityFor(table.bytes.size() + text.size()));
    table.bytes.append(text.data(), text.data() + text.size());
    table.starts.push_back(static_cast<uint32_t>(table.bytes.size()));
    uint32_t id = static_cast<uint32_t>(count);
    at = (tagOf(hash) & ~mask) | (id + 1);
    return id;
}

void dropIndex(StringTable& table) { table.index = decltype(table.index)(); }

StringTable tableWithHashKey(HashKey key) {
    StringTable table;
    table.hashKey = key;
    return table;
}

size_t readableBehind(const StringTable& table, uint32_t id) {
    return table.bytes.room - table.starts[id + 1];
}
