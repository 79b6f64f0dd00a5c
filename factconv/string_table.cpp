// Interning into one remappable arena with a linear-probing hash index.
#include "string_table.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "prefetch.h"

namespace {

// Ids are kept below this, as before slots shrank to 8 bytes.
constexpr uint32_t kMaxTexts = uint32_t{1} << 31;

// The 32 bits of a text's hash that its slot keeps; its home slot is their
// low bits, so the index can double without a text being read or hashed.
uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash); }

}  // namespace

// The index's helpers, which reach into the table's members.
struct StringTableAccess {
    // The slot holding text, or the empty slot where it would go. A slot
    // whose tag matches is compared with the stored text in full.
    static size_t probeSlot(const StringTable& table, std::string_view text, uint64_t hash) {
        size_t mask = table.index.size() - 1;
        uint32_t tag = tagOf(hash);
        for (size_t slot = tag & mask;; slot = (slot + 1) & mask) {
            const IndexSlot& at = table.index[slot];
            if (at.entry == 0) return slot;
            if (at.tag == tag && textOf(table, at.entry - 1) == text) return slot;
        }
    }

    static size_t homeOf(const IndexSlot& slot, size_t mask) { return slot.tag & mask; }

    // Puts an entry that the index does not hold into the first empty slot
    // from its home.
    static void place(StringTable& table, const IndexSlot& entry) {
        size_t mask = table.index.size() - 1;
        size_t slot = homeOf(entry, mask);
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
    const char* slot = reinterpret_cast<const char*>(&table.index[tagOf(hash) & (table.index.size() - 1)]);
    prefetchLine(slot);
    prefetchLine(slot + 2 * sizeof(IndexSlot));
}

uint32_t copyOf(const StringTable& table, std::string_view, uint64_t hash) {
    if (table.index.size() == 0) return kNoId;
    size_t mask = table.index.size() - 1;
    uint32_t tag = tagOf(hash);
    for (size_t slot = tag & mask;; slot = (slot + 1) & mask) {
        const IndexSlot& at = table.index[slot];
        if (at.entry == 0) return kNoId;
        if (at.tag == tag) return at.entry - 1;
    }
}


uint32_t internHashed(StringTable& table, std::string_view text, uint64_t hash) {
    // A load of at most three quarters keeps probe runs short.
    if ((textCount(table) + 1) * 4 > table.index.size() * 3) Access::growIndex(table);
    size_t slot = Access::probeSlot(table, text, hash);
    IndexSlot& at = table.index[slot];
    if (at.entry != 0) return at.entry - 1;
    size_t count = textCount(table);
    if (count + 1 >= kMaxTexts || table.bytes.size() + text.size() > UINT32_MAX)
        throw std::length_error("too many distinct texts");
    if (table.starts.empty()) table.starts.push_back(0);
    table.bytes.reserve(table.bytes.size() + text.size() + kTextSlack);
    table.bytes.append(text.data(), text.data() + text.size());
    table.starts.push_back(static_cast<uint32_t>(table.bytes.size()));
    uint32_t id = static_cast<uint32_t>(count);
    at = IndexSlot{tagOf(hash), id + 1};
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
