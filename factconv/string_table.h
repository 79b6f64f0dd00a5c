// Interned byte strings: every distinct text is stored once and named by a
// small integer id, so tuples are arrays of ids rather than strings.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "page_array.h"
#include "prefetch.h"

inline constexpr uint32_t kNoId = UINT32_MAX;

// One slot of the hash index, 12 bytes. The key of a text of up to 8 bytes
// without a zero byte is the text itself, zero-padded, so such a lookup is
// decided from the slot alone; a longer text keys on a 64-bit hash and is
// compared in full.
struct IndexSlot {
    uint32_t keyLow;
    uint32_t keyHigh;
    uint32_t entry;  // 0 for an empty slot, else id + 1, kLongKey set for a hashed key
};

inline constexpr uint32_t kLongKey = uint32_t{1} << 31;

// Readable bytes behind the last text, so that a text can be copied by a
// fixed-size move that reaches past its end.
inline constexpr size_t kTextSlack = 16;

struct StringTable {
    // The texts back to back in id order: text id is bytes[starts[id],
    // starts[id + 1]). Offsets rather than views halve what a text costs.
    PageArray<char> bytes;
    PageArray<uint32_t> starts;
    // Open addressing over IndexSlot; lookups land at random places, so the
    // slots sit on huge pages where the system offers them (see PageArray).
    // Not needed once the scan is over (see dropIndex).
    PageArray<IndexSlot> index;  // a power of two slots, or none
};

// The number of texts interned.
inline size_t textCount(const StringTable& table) {
    return table.starts.empty() ? 0 : table.starts.size() - 1;
}

// The text of id.
inline std::string_view textOf(const StringTable& table, uint32_t id) {
    return {table.bytes.data() + table.starts[id], table.starts[id + 1] - table.starts[id]};
}

// Returns the id of text, storing a copy when it is new; ids count up from 0.
uint32_t intern(StringTable& table, std::string_view text);

// The key under which intern looks text up.
struct TextKey {
    uint64_t word;
    bool hashed;  // word is a hash, not the text itself
};

// A 64-bit hash of a text longer than a key holds.
uint64_t hashBytes(std::string_view text);

// textKey of the size bytes at text, which hold no zero byte and are
// followed by at least 8 - size readable bytes: one load instead of a loop.
inline TextKey textKeyPadded(const char* text, size_t size) {
    if (size > 8) return {hashBytes({text, size}), true};
    uint64_t word;
    std::memcpy(&word, text, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    if (size < 8) word &= (uint64_t{1} << (8 * size)) - 1;
    return {word, false};
}

// Inline: the scanner takes a key for every argument it reads.
inline TextKey textKey(std::string_view text) {
    if (text.size() <= 8) {
        uint64_t word = 0;  // little-endian order of the bytes, without a call to memcpy
        for (size_t i = text.size(); i-- > 0;) word = word << 8 | static_cast<unsigned char>(text[i]);
        // A zero byte among the text's own bytes would make it look like a
        // shorter text: such a text is hashed instead.
        uint64_t own = text.size() == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * text.size())) - 1;
        uint64_t zeroBytes = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull & own;
        if (zeroBytes == 0) return {word, false};
    }
    return {hashBytes(text), true};
}

// Every bit of a key mixed into every bit of the result. Keys that are
// texts differ mostly in a few bits of each byte (digits, letters); a single
// multiply left the node names of a large graph in index probe runs of
// seven slots on average, against 1.4 with this mix.
inline uint64_t mixKey(uint64_t word) {
    word ^= word >> 33;
    word *= 0xff51afd7ed558ccdull;
    word ^= word >> 33;
    word *= 0xc4ceb9fe1a85ec53ull;
    word ^= word >> 33;
    return word;
}

// The slot where the lookup of key starts.
inline size_t homeSlot(const StringTable& table, uint64_t word) {
    return static_cast<size_t>(mixKey(word)) & (table.index.size() - 1);
}

// Starts loading the index slot where key is looked up, so that a batch of
// lookups waits for memory once rather than once each. The probe often goes
// on to the next slots, which may lie in the next cache line: it is loaded
// too.
inline void prefetchText(const StringTable& table, TextKey key) {
    if (table.index.size() != 0) {
        const char* slot = reinterpret_cast<const char*>(&table.index[homeSlot(table, key.word)]);
        prefetchLine(slot);
        prefetchLine(slot + 2 * sizeof(IndexSlot));
    }
}

// The slot holding text, looked up under key, or the empty slot where it
// would go. Inline: this is what nearly every argument of a large input
// comes to.
inline size_t probeSlot(const StringTable& table, std::string_view text, TextKey key) {
    size_t mask = table.index.size() - 1;
    uint32_t low = static_cast<uint32_t>(key.word), high = static_cast<uint32_t>(key.word >> 32);
    for (size_t slot = homeSlot(table, key.word);; slot = (slot + 1) & mask) {
        const IndexSlot& at = table.index[slot];
        if (at.entry == 0) return slot;
        if (at.keyLow == low && at.keyHigh == high && ((at.entry & kLongKey) != 0) == key.hashed &&
            (!key.hashed || textOf(table, (at.entry & ~kLongKey) - 1) == text))
            return slot;
    }
}

// The id of text, looked up under key, or kNoId when it was never interned.
inline uint32_t findKeyed(const StringTable& table, std::string_view text, TextKey key) {
    if (table.index.size() == 0) return kNoId;
    uint32_t entry = table.index[probeSlot(table, text, key)].entry;
    return entry == 0 ? kNoId : (entry & ~kLongKey) - 1;
}

// Stores text, which findKeyed did not find under key, and returns its id.
uint32_t addKeyed(StringTable& table, std::string_view text, TextKey key);

// intern with the key already computed by textKey.
inline uint32_t internKeyed(StringTable& table, std::string_view text, TextKey key) {
    uint32_t id = findKeyed(table, text, key);
    return id != kNoId ? id : addKeyed(table, text, key);
}

// Frees the index: texts stay readable by id, but nothing can be interned or
// found by text any more.
void dropIndex(StringTable& table);

// Returns the id of text, or kNoId when it was never interned.
uint32_t findString(const StringTable& table, std::string_view text);
