// The set of predicate names to list, made from the comma-separated filter
// list by split.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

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

// True when name is one of the entries, byte for byte.
inline bool isSelected(const FilterSet& filter, std::string_view name) {
    return filter.find(name) != filter.end();
}
