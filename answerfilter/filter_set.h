// The atoms to list, made from the comma-separated filter list by split: a
// field "name" selects the atoms of that name at every arity, "name/N" (N
// decimal digits) those with exactly N arguments, and "/N" the tuples of N
// elements (whose name is empty). A quick test on the first byte and the
// length rejects most names without a lookup.
#pragma once

#include <array>
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The fields of a filter list, each held once.
using FilterSet = std::set<std::string, std::less<>>;

// Adds each field of text, cut at delimiter, to collection (never removes).
// A field ended by a delimiter is added even when empty; the field at the end
// of text only when it is not empty. So "" gives nothing, "," one empty field,
// "p,,q" p, "" and q, "p," only p.
template <typename Collection>
void split(const std::string& text, char delimiter, Collection& collection) {
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find(delimiter, start);
        if (stop == std::string::npos) {
            collection.insert(text.substr(start));
            return;
        }
        collection.insert(text.substr(start, stop - start));
        start = stop + 1;
    }
}

// The arities at which one name is selected: one bit each below 64, a
// sorted list above, so that many "name/N" fields cost no linear search.
struct Arities {
    bool every = false;         // a field without "/N" named it
    uint64_t small = 0;         // bit N for each "name/N" field with N < 64
    std::vector<size_t> large;  // the larger N, ascending
};

// One name of the filter with its arities.
struct FilterEntry {
    std::string name;  // empty in a free slot
    size_t hash = 0;
    uint64_t key = 0;  // a name of at most 8 bytes: its bytes as packName packs them
    Arities arities;
};

// Every atom name is looked up, so the filter carries the first bytes and the
// lengths of its names: most names fail one of these before any comparison.
// The names sit in an open-addressed table keyed by a hash of all their
// bytes, so that names alike in length and ends do not pile up in one run.
struct Filter {
    std::vector<FilterEntry> slots;  // a power of two of them, at most half used
    size_t slotMask = 0;             // their number less one, held apart from the vector for the look-up
    std::array<bool, 256> firstBytes{};
    std::bitset<64> lengths;  // bit 63 stands for every length from 63 up
    std::vector<unsigned char> startBytes;  // the distinct first bytes of the names
    size_t longestName = 0;   // no longer word can be selected
    bool selectsTuples = false;  // some "/N" field: tuples, whose name is empty, are looked up
    Arities tuples;              // the N of the "/N" fields
};

// Beyond this many distinct first bytes the bulk skim gives way to the byte
// by byte one: one comparison per byte and first byte stops paying.
inline constexpr size_t kMaxStartBytes = 8;

inline size_t lengthBit(size_t length) { return length < 63 ? length : 63; }

// The bytes of a name of 1 to 8 bytes in one word, the first in the low
// byte, the rest zero: equal words and lengths are equal names. Loads of
// fixed size that never read past the name (overlapping ones agree on the
// bytes they share), which compile to single moves.
inline uint64_t packName(const char* p, size_t n) {
    if (n == 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        return word;
    }
    if (n >= 4) {
        uint32_t head, last;
        std::memcpy(&head, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return uint64_t{head} | uint64_t{last} << (8 * (n - 4));
    }
    auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// The last step of every hash: a multiply moves each bit up, the shift brings
// the high bits down to the ones the table's mask keeps.
inline size_t mixHash(uint64_t h) {
    h *= 0xc4ceb9fe1a85ec53u;
    return static_cast<size_t>(h ^ (h >> 29));
}

// The hash of a short name from its packed bytes: the length tells apart
// names that differ only in trailing zero bytes.
inline size_t hashPacked(uint64_t key, size_t n) { return mixHash(key ^ uint64_t{n} << 59); }

// The hash of a name: a short one from its packed bytes, a longer one eight
// bytes at a time, each step a multiply and a shift, so that every byte
// moves the high bits the table uses.
inline size_t hashName(std::string_view name) {
    const char* p = name.data();
    size_t n = name.size();
    if (n == 0) return mixHash(0);
    if (n <= 8) return hashPacked(packName(p, n), n);
    uint64_t h = n * 0x9e3779b97f4a7c15u;
    for (size_t i = 0; i + 8 < n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdu;
        h ^= h >> 32;
    }
    uint64_t last;
    std::memcpy(&last, p + n - 8, 8);
    return mixHash(h ^ last);
}

// Whether the n bytes at a and b are equal, with loads of fixed size as in
// hashName (a hash match is nearly always a match, so no early exit pays).
inline bool sameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) {
            if (std::memcmp(a + i, b + i, 8) != 0) return false;
        }
        return std::memcmp(a + n - 8, b + n - 8, 8) == 0;
    }
    if (n >= 4) return std::memcmp(a, b, 4) == 0 && std::memcmp(a + n - 4, b + n - 4, 4) == 0;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The filter made from the comma-separated filter list.
Filter makeFilter(const std::string& filterList);

// The arities of the name of n bytes (1 to 8) packed into key: one word
// compared, no bytes.
inline const Arities* selectionOfPacked(const Filter& filter, uint64_t key, size_t n) {
    size_t mask = filter.slotMask;
    const FilterEntry* slots = filter.slots.data();
    for (size_t i = hashPacked(key, n) & mask;; i = (i + 1) & mask) {
        const FilterEntry& entry = slots[i];
        if (entry.key == key && entry.name.size() == n) return &entry.arities;
        if (entry.name.empty()) return nullptr;
    }
}

// The arities at which atoms named name are selected, or nullptr when none
// is. Inline: it runs for every atom name of the input.
inline const Arities* selection(const Filter& filter, std::string_view name) {
    if (name.empty()) return filter.selectsTuples ? &filter.tuples : nullptr;
    if (!filter.firstBytes[static_cast<unsigned char>(name[0])] || !filter.lengths.test(lengthBit(name.size()))) {
        return nullptr;
    }
    size_t n = name.size();
    if (n <= 8) return selectionOfPacked(filter, packName(name.data(), n), n);  // most names
    size_t mask = filter.slotMask;
    const FilterEntry* slots = filter.slots.data();
    size_t hash = hashName(name);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const FilterEntry& entry = slots[i];
        if (entry.name.empty()) return nullptr;
        if (entry.hash != hash || entry.name.size() != name.size()) continue;
        if (sameBytes(entry.name.data(), name.data(), name.size())) return &entry.arities;
    }
}

// selection for a name with at least 8 readable bytes from its start (as in
// the scanner's padded buffer): a short name packed with one load and a mask.
inline const Arities* selectionInBuffer(const Filter& filter, std::string_view name) {
    size_t n = name.size();
    if (n == 0 || n > 8) return selection(filter, name);
    if (!filter.firstBytes[static_cast<unsigned char>(name[0])] || !filter.lengths.test(n)) return nullptr;
    uint64_t word;
    std::memcpy(&word, name.data(), 8);
    return selectionOfPacked(filter, word & (~uint64_t{0} >> (64 - 8 * n)), n);
}

// True when an atom with arity arguments is selected at these arities.
inline bool selects(const Arities& arities, size_t arity) {
    if (arities.every) return true;
    if (arity < 64) return (arities.small >> arity) & 1;
    return std::binary_search(arities.large.begin(), arities.large.end(), arity);
}

// True when the atom named name with arity arguments is selected.
inline bool isSelected(const Filter& filter, std::string_view name, size_t arity) {
    const Arities* arities = selection(filter, name);
    return arities && selects(*arities, arity);
}
