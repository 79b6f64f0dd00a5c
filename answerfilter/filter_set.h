// The atoms to list, made from the comma-separated filter list by split: a
// field "name" selects the atoms of that name at every arity, "name/N" (N
// decimal digits) those with exactly N arguments. A quick test on the first
// byte and the length rejects most names without a lookup.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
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

// The arities at which one name is selected.
struct Arities {
    bool every = false;          // a field without "/N" named it
    std::vector<size_t> counts;  // the N of its "name/N" fields
};

// One name of the filter with its arities.
struct FilterEntry {
    std::string name;  // empty in a free slot
    Arities arities;
};

// Every atom name is looked up, so the filter carries the first bytes and the
// lengths of its names: most names fail one of these before any comparison.
// The names sit in an open-addressed table keyed by length, first and last
// byte, compared byte by byte: cheaper than an ordered set when a third of
// all atoms are selected.
struct Filter {
    std::vector<FilterEntry> slots;  // a power of two of them, at most half used
    std::array<bool, 256> firstBytes{};
    std::bitset<64> lengths;  // bit 63 stands for every length from 63 up
    std::vector<unsigned char> startBytes;  // the distinct first bytes of the names
};

// Beyond this many distinct first bytes the bulk skim gives way to the byte
// by byte one: one comparison per byte and first byte stops paying.
inline constexpr size_t kMaxStartBytes = 4;

inline size_t lengthBit(size_t length) { return length < 63 ? length : 63; }

// Where the search for name in the table of a filter begins.
inline size_t slotOf(std::string_view name) {
    return name.size() * 131 + static_cast<unsigned char>(name.front()) * 31 +
           static_cast<unsigned char>(name.back());
}

// The filter made from the comma-separated filter list.
Filter makeFilter(const std::string& filterList);

// The arities at which atoms named name are selected, or nullptr when none
// is. Inline: it runs for every atom name of the input.
inline const Arities* selection(const Filter& filter, std::string_view name) {
    if (name.empty() || !filter.firstBytes[static_cast<unsigned char>(name[0])] ||
        !filter.lengths.test(lengthBit(name.size()))) {
        return nullptr;
    }
    size_t mask = filter.slots.size() - 1;
    for (size_t i = slotOf(name) & mask;; i = (i + 1) & mask) {
        const FilterEntry& entry = filter.slots[i];
        if (entry.name.empty()) return nullptr;
        if (entry.name.size() != name.size()) continue;
        size_t k = 0;
        while (k < name.size() && entry.name[k] == name[k]) ++k;
        if (k == name.size()) return &entry.arities;
    }
}

// True when an atom with arity arguments is selected at these arities.
inline bool selects(const Arities& arities, size_t arity) {
    if (arities.every) return true;
    for (size_t n : arities.counts) {
        if (n == arity) return true;
    }
    return false;
}

// True when the atom named name with arity arguments is selected.
inline bool isSelected(const Filter& filter, std::string_view name, size_t arity) {
    const Arities* arities = selection(filter, name);
    return arities && selects(*arities, arity);
}
