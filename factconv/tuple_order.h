// The order in which tuples are written: element by element, elements as
// unsigned bytes, a prefix before its extensions.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "relation_store.h"

// The order of texts, the one definition that every sorting path keeps.
// std::string_view compares through char_traits<char>, which compares bytes
// as unsigned values and treats a zero byte like any other.
inline bool textBefore(std::string_view a, std::string_view b) { return a < b; }

// The interned texts in byte order: rank[id] is the position of text id,
// byRank the ids in that order, so that comparing ranks compares texts.
// Both live in storage, where the texts were sorted.
struct TextOrder {
    PageArray<uint32_t> storage;
    const uint32_t* rank = nullptr;
    const uint32_t* byRank = nullptr;
    size_t count = 0;
};

// Sorts all texts of table once.
TextOrder orderTexts(const StringTable& table);
// The same with at most keyBytes bytes of each text in its sort record
// (1 to 7; fewer than fit beside the ids only for tests, which reach the
// re-keying of long shared prefixes with small tables that way).
TextOrder orderTexts(const StringTable& table, unsigned keyBytes);

// Negative, zero or positive as tuple a sorts before, equal to or after b.
int compareTuples(std::span<const uint32_t> a, std::span<const uint32_t> b, const uint32_t* rank);
// The same for tuples of a list, long ones among them.
int compareTuples(const TupleRef& a, const TupleRef& b, const uint32_t* rank);

// Rewrites list in ascending tuple order with each distinct tuple once.
void sortUniqueTuples(TupleList& list, const TextOrder& order);
