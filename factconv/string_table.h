// Interned byte strings: every distinct text is stored once and named by a
// small integer id, so tuples are arrays of ids rather than strings.
#pragma once

#include <cstdint>
#include <string_view>

#include "keyed_hash.h"
#include "page_array.h"

inline constexpr uint32_t kNoId = UINT32_MAX;

// Readable bytes behind every stored text: the writer copies a short text
// with one fixed-size move of this many bytes.
inline constexpr size_t kTextSlack = 16;

// One slot of the index, 12 bytes. A text of up to kShortText bytes is its
// own key (its bytes and its length), so finding it needs only the slot; a
// longer one keys on its hash and is compared in full.
struct IndexSlot {
    uint32_t keyLow;
    uint32_t keyHigh;
    uint32_t entry;  // 0 for an empty slot, else id + 1, kLongKey set for a hashed key
};

struct StringTable {
    // The texts back to back in id order: text id is bytes[starts[id],
    // starts[id + 1]). Offsets rather than views halve what a text costs.
    PageArray<char> bytes;
    PageArray<uint32_t> starts;
    // Open addressing over IndexSlot, a power of two slots or none, placed
    // by the keyed hash; only needed while texts are interned (dropIndex).
    PageArray<IndexSlot> index;
    HashKey hashKey = randomHashKey();
};

// The number of texts interned.
inline size_t textCount(const StringTable& table) {
    return table.starts.empty() ? 0 : table.starts.size() - 1;
}

// The text of id.
inline std::string_view textOf(const StringTable& table, uint32_t id) {
    return {table.bytes.data() + table.starts[id], table.starts[id + 1] - table.starts[id]};
}

// The hash under which text is placed in the index.
inline uint64_t hashText(const StringTable& table, std::string_view text) {
    return keyedHash(table.hashKey, text);
}

// Starts loading the index slots where the text of hash is looked up, so
// that a batch of lookups waits for memory once rather than once each.
void prefetchText(const StringTable& table, uint64_t hash);

// A longer text is compared with its stored copy, which lies at random in
// a large arena: behind its offsets, then its bytes, two loads that each
// wait for memory. For a batch of texts whose slots were prefetched, these
// load the copies in three passes over the batch: copyOf guesses from the
// slot which copy the text will be compared with (kNoId: none, or a short
// text), prefetchOffsets and then prefetchCopy load what that copy needs.
// They only warm the cache: a wrong guess costs time, not correctness.
uint32_t copyOf(const StringTable& table, std::string_view text, uint64_t hash);
void prefetchOffsets(const StringTable& table, uint32_t id);
void prefetchCopy(const StringTable& table, uint32_t id);

// Returns the id of text, whose hash is hashText(table, text), storing a copy
// when it is new; ids count up from 0. Throws std::length_error when the ids
// or offsets would overflow.
uint32_t internHashed(StringTable& table, std::string_view text, uint64_t hash);

// internHashed with the hash computed here.
inline uint32_t intern(StringTable& table, std::string_view text) {
    return internHashed(table, text, hashText(table, text));
}

// Frees the index: texts stay readable by id, but nothing can be interned.
void dropIndex(StringTable& table);
