// Interned byte strings: every distinct text is stored once and named by a
// small integer id, so tuples are arrays of ids rather than strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "keyed_hash.h"
#include "page_array.h"
#include "prefetch.h"
#include "text_slack.h"

inline constexpr uint32_t kNoId = UINT32_MAX;

// One slot of the index, 4 bytes. With 2^k slots, its low k bits hold the
// text's id + 1 (0: an empty slot; the index is at most three quarters
// full, so ids stay below the number of slots), and its other bits those
// of the text's 32-bit hash above the k that name its home slot. A slot
// whose hash bits match is checked against the stored text, whose loads
// the batched lookups start early (copyOf). Slots of 8 bytes (the whole
// hash and the id) made the index the largest part of the memory on files
// of many distinct texts.
using IndexSlot = uint32_t;

// The members are private: how texts lie in memory (and the readable bytes
// that copyText relies on behind each) is known only to the functions
// declared here, the only way in.
class StringTable {
    // The texts back to back in id order: text id is bytes[starts[id],
    // starts[id + 1]). Offsets rather than views halve what a text costs.
    // kTextSlack readable bytes always follow the last text. Both take huge
    // pages only from 16 MiB, as ordinary arrays do: below, the last, partly
    // used huge page of each took up to 2 MiB, 1.8 MB of the peak of a 20 MB
    // file of many distinct texts. The index, read at every lookup, keeps
    // them from 2 MiB.
    PageArray<char> bytes;
    PageArray<uint32_t> starts;
    // Open addressing over IndexSlot, a power of two slots (at most 2^31)
    // or none, placed by the keyed hash; only needed while texts are
    // interned (dropIndex).
    // Its slots are read at random, so it takes huge pages from their size on.
    PageArray<IndexSlot, kHugePage> index;
    HashKey hashKey = randomHashKey();

    friend size_t textCount(const StringTable& table);
    friend std::string_view textOf(const StringTable& table, uint32_t id);
    friend size_t copyText(char* to, size_t room, const StringTable& table, uint32_t id);
    friend size_t readableBehind(const StringTable& table, uint32_t id);
    friend uint64_t hashText(const StringTable& table, std::string_view text);
    friend HashKey hashKeyOf(const StringTable& table);
    friend void prefetchText(const StringTable& table, uint64_t hash);
    friend uint32_t copyOf(const StringTable& table, std::string_view text, uint64_t hash);
    friend void prefetchOffsets(const StringTable& table, uint32_t id);
    friend void prefetchCopy(const StringTable& table, uint32_t id);
    friend uint32_t internHashed(StringTable& table, std::string_view text, uint64_t hash);
    friend void dropIndex(StringTable& table);
    friend StringTable tableWithHashKey(HashKey key);
    friend struct StringTableAccess;  // the index growth in string_table.cpp
};

// The number of texts interned; their ids are 0 up to it.
inline size_t textCount(const StringTable& table) {
    return table.starts.empty() ? 0 : table.starts.size() - 1;
}

// The text of id.
inline std::string_view textOf(const StringTable& table, uint32_t id) {
    return {table.bytes.data() + table.starts[id], table.starts[id + 1] - table.starts[id]};
}

// Copies the text of id to `to`, where room bytes are writable, and returns
// its size (room must hold the text), by TextSlack::copy: the writer copies
// most elements in one fixed-size move.
inline size_t copyText(char* to, size_t room, const StringTable& table, uint32_t id) {
    const char* from = table.bytes.data() + table.starts[id];
    return TextSlack::copy(to, room, from, table.starts[id + 1] - table.starts[id]);
}

// The bytes that can be read behind the end of text id (for tests of the
// slack that copyText needs).
size_t readableBehind(const StringTable& table, uint32_t id);

// The key of the table's hash, drawn when the table was made.
inline HashKey hashKeyOf(const StringTable& table) { return table.hashKey; }

// The hash under which text is placed in the index.
inline uint64_t hashText(const StringTable& table, std::string_view text) {
    return keyedHash(table.hashKey, text);
}

// Starts loading the index slots where the text of hash is looked up, so
// that a batch of lookups waits for memory once rather than once each.
void prefetchText(const StringTable& table, uint64_t hash);

// A text whose hash bits match a slot's is compared with its stored copy, which
// lies at random in a large arena: behind its offsets, then its bytes, two
// loads that each wait for memory. For a text whose slots were prefetched
// some texts earlier, copyOf guesses from the slot which copy it will be
// compared with (kNoId: none); prefetchOffsets and, a few texts later,
// prefetchCopy load what that copy needs. They only warm the cache: a wrong
// guess, or one made before the index doubled, costs time, not correctness.
uint32_t copyOf(const StringTable& table, std::string_view text, uint64_t hash);
// Inline: the writer also calls them for every element, a little ahead.
inline void prefetchOffsets(const StringTable& table, uint32_t id) {
    if (id != kNoId) prefetchLine(table.starts.data() + id);
}
inline void prefetchCopy(const StringTable& table, uint32_t id) {
    if (id != kNoId) prefetchLine(table.bytes.data() + table.starts[id]);
}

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

// An empty table that hashes with key (for tests that place texts in the
// index on purpose; the program always draws its key).
StringTable tableWithHashKey(HashKey key);
