// The set of predicate names to list, made from the comma-separated filter
// list by split, with a quick test that rejects most names without a lookup.
#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Ordered so that a name can be looked up as a view without copying it.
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

// Every atom name is looked up, so the set carries the first bytes and the
// lengths of its entries: most names fail one of these before any comparison.
struct Filter {
    FilterSet names;
    std::array<bool, 256> firstBytes{};
    std::bitset<64> lengths;  // bit 63 stands for every length from 63 up
    std::vector<unsigned char> startBytes;  // the distinct first bytes of the entries
};

// Beyond this many distinct first bytes the bulk skim gives way to the byte
// by byte one: one comparison per byte and first byte stops paying.
inline constexpr size_t kMaxStartBytes = 4;

inline size_t lengthBit(size_t length) { return length < 63 ? length : 63; }

// The filter made from the comma-separated filter list.
Filter makeFilter(const std::string& filterList);

// True when name is one of the entries, byte for byte. Inline: it runs for
// every atom of the input.
inline bool isSelected(const Filter& filter, std::string_view name) {
    return !name.empty() && filter.firstBytes[static_cast<unsigned char>(name[0])] &&
           filter.lengths.test(lengthBit(name.size())) && filter.names.find(name) != filter.names.end();
}
