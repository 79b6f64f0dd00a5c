// Interning into one remappable arena with a linear-probing hash index.
#include "string_table.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "prefetch.h"

namespace {

constexpr uint32_t kLongKey = uint32_t{1} << 31;
constexpr size_t kShortText = 7;

// A short text packed with its length, or the hash of a longer one.
struct TextKey {
    uint64_t word;
    bool hashed;
};

TextKey keyOf(std::string_view text, uint64_t hash) {
    if (text.size() > kShortText) return {hash, true};
    uint64_t word = uint64_t{text.size()} << 56;
    for (size_t i = 0; i < text.size(); ++i) word |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return {word, false};
}

}  // namespace

// The index's helpers, which reach into the table's members.
struct StringTableAccess {
    // The slot holding text, or the empty slot where it would go.
    static size_t probeSlot(const StringTable& table, std::string_view text, TextKey key, uint64_t hash) {
        size_t mask = table.index.size() - 1;
        uint32_t low = static_cast<uint32_t>(key.word), high = static_cast<uint32_t>(key.word >> 32);
        for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
            const IndexSlot& at = table.index[slot];
            if (at.entry == 0) return slot;
            if (at.keyLow == low && at.keyHigh == high && ((at.entry & kLongKey) != 0) == key.hashed &&
                (!key.hashed || textOf(table, (at.entry & ~kLongKey) - 1) == text))
                return slot;
        }
    }

    // The hash of the text whose key is word: a hashed key is its hash, and a
    // short text is its key, so no text is read back from the arena.
    static uint64_t hashOfKey(const StringTable& table, uint64_t word, bool hashed) {
        if (hashed) return word;
        char text[kShortText];
        size_t size = static_cast<size_t>(word >> 56);
        for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(word >> (8 * i));
        return keyedHash(table.hashKey, std::string_view(text, size));
    }

    static size_t homeOf(const StringTable& table, const IndexSlot& slot, size_t mask) {
        uint64_t word = uint64_t{slot.keyHigh} << 32 | slot.keyLow;
        return static_cast<size_t>(hashOfKey(table, word, (slot.entry & kLongKey) != 0)) & mask;
    }

    // Puts an entry that the index does not hold into the first empty slot
    // from its home.
    static void place(StringTable& table, const IndexSlot& entry) {
        size_t mask = table.index.size() - 1;
        size_t slot = homeOf(table, entry, mask);
        while (table.index[slot].entry != 0) slot = (slot + 1) & mask;
        table.index[slot] = entry;
    }

    // Doubles the index where it lies: its block grows (by remapping, once
    // large), so that the old and the doubled index never coexist, which
    // was the peak of memory on files of many distinct texts.
    //
    // An entry's home stays, or moves up by the old size. The run of
    // entries from slot 0 up to the first empty slot may have come round
    // from the end: it is taken out first. Then the slots behind that empty
    // one are taken in ascending order, each entry out of its slot and put
    // in again. An entry there has its home between the empty slot and
    // itself; when the home stays, the entry lands at or below the slot it
    // left, where every entry has moved already; when it moves up, it lands
    // among the new slots, which hold only entries put in anew, or comes
    // round into the slots emptied first (no more entries come round than
    // came round before, since those that move up are some of those that
    // did). So no entry lands in front of one still to move, whose leaving
    // would break its probe run. The entries taken out first go in last.
    static void growIndex(StringTable& table) {
        size_t oldSize = table.index.size();
        if (oldSize == 0) {
            table.index.assignZeroed(1024);
            return;
        }
        std::vector<IndexSlot> cameRound;
        size_t firstEmpty = 0;
        for (; table.index[firstEmpty].entry != 0; ++firstEmpty) {
            cameRound.push_back(table.index[firstEmpty]);
            table.index[firstEmpty] = IndexSlot{};
        }
        table.index.growZeroed(2 * oldSize);
        for (size_t slot = firstEmpty + 1; slot < oldSize; ++slot) {
            IndexSlot entry = table.index[slot];
            if (entry.entry == 0) continue;
            table.index[slot] = IndexSlot{};
            place(table, entry);
        }
        for (const IndexSlot& entry : cameRound) place(table, entry);
    }
};

using Access = StringTableAccess;


void prefetchText(const StringTable& table, uint64_t hash) {
    if (table.index.size() == 0) return;
    // A probe often goes on to the next slots, which may lie in the next line.
    const char* slot = reinterpret_cast<const char*>(&table.index[static_cast<size_t>(hash) & (table.index.size() - 1)]);
    prefetchLine(slot);
    prefetchLine(slot + 2 * sizeof(IndexSlot));
}

uint32_t copyOf(const StringTable& table, std::string_view text, uint64_t hash) {
    if (text.size() <= kShortText || table.index.size() == 0) return kNoId;
    size_t mask = table.index.size() - 1;
    uint32_t low = static_cast<uint32_t>(hash), high = static_cast<uint32_t>(hash >> 32);
    for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const IndexSlot& at = table.index[slot];
        if (at.entry == 0) return kNoId;
        if (at.keyLow == low && at.keyHigh == high && (at.entry & kLongKey) != 0) return (at.entry & ~kLongKey) - 1;
    }
}


uint32_t internHashed(StringTable& table, std::string_view text, uint64_t hash) {
    TextKey key = keyOf(text, hash);
    // A load of at most three quarters keeps probe runs short.
    if ((textCount(table) + 1) * 4 > table.index.size() * 3) Access::growIndex(table);
    size_t slot = Access::probeSlot(table, text, key, hash);
    IndexSlot& at = table.index[slot];
    if (at.entry != 0) return (at.entry & ~kLongKey) - 1;
    size_t count = textCount(table);
    if (count + 1 >= kLongKey || table.bytes.size() + text.size() > UINT32_MAX)
        throw std::length_error("too many distinct texts");
    if (table.starts.empty()) table.starts.push_back(0);
    table.bytes.reserve(table.bytes.size() + text.size() + kTextSlack);
    table.bytes.append(text.data(), text.data() + text.size());
    table.starts.push_back(static_cast<uint32_t>(table.bytes.size()));
    uint32_t id = static_cast<uint32_t>(count);
    at = IndexSlot{static_cast<uint32_t>(key.word), static_cast<uint32_t>(key.word >> 32),
                   (id + 1) | (key.hashed ? kLongKey : 0)};
    return id;
}

void dropIndex(StringTable& table) { table.index = PageArray<IndexSlot>(); }

StringTable tableWithHashKey(HashKey key) {
    StringTable table;
    table.hashKey = key;
    return table;
}

size_t readableBehind(const StringTable& table, uint32_t id) {
    return table.bytes.room - table.starts[id + 1];
}
