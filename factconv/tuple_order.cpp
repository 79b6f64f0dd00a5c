// Sorting tuples through precomputed ranks of the interned texts.
#include "tuple_order.h"

#include <algorithm>
#include <numeric>

TextOrder orderTexts(const StringTable& table) {
    TextOrder order;
    order.byRank.resize(table.texts.size());
    std::iota(order.byRank.begin(), order.byRank.end(), 0u);
    // string_view compares its bytes as unsigned values, a prefix first.
    std::sort(order.byRank.begin(), order.byRank.end(),
              [&](uint32_t a, uint32_t b) { return table.texts[a] < table.texts[b]; });
    order.rank.resize(order.byRank.size());
    for (uint32_t r = 0; r < order.byRank.size(); ++r) order.rank[order.byRank[r]] = r;
    return order;
}

int compareTuples(std::span<const uint32_t> a, std::span<const uint32_t> b,
                  const std::vector<uint32_t>& rank) {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) return rank[a[i]] < rank[b[i]] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// Pairs pack their ranks into one 64-bit key whose integer order is the
// tuple order, and come back from the sorted keys: no index array, and the
// old elements are gone before the keys are sorted.
void sortPairs(TupleList& list, const TextOrder& order) {
    std::vector<uint64_t> keys(list.count);
    for (uint32_t k = 0; k < list.count; ++k) {
        std::span<const uint32_t> t = tupleAt(list, k);
        keys[k] = uint64_t{order.rank[t[0]]} << 32 | order.rank[t[1]];
    }
    std::vector<uint32_t>().swap(list.elems);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    list.elems.reserve(keys.size() * 2);
    for (uint64_t key : keys) {
        list.elems.push_back(order.byRank[key >> 32]);
        list.elems.push_back(order.byRank[key & 0xffffffffu]);
    }
    list.count = static_cast<uint32_t>(keys.size());
}

// One-element tuples sort in place: each id becomes its rank and back.
void sortSingles(TupleList& list, const TextOrder& order) {
    for (uint32_t& id : list.elems) id = order.rank[id];
    std::sort(list.elems.begin(), list.elems.end());
    list.elems.erase(std::unique(list.elems.begin(), list.elems.end()), list.elems.end());
    for (uint32_t& r : list.elems) r = order.byRank[r];
    list.count = static_cast<uint32_t>(list.elems.size());
}

void sortIndirect(TupleList& list, const TextOrder& order) {
    std::vector<uint32_t> sorted(list.count);
    std::iota(sorted.begin(), sorted.end(), 0u);
    auto less = [&](uint32_t a, uint32_t b) {
        return compareTuples(tupleAt(list, a), tupleAt(list, b), order.rank) < 0;
    };
    auto same = [&](uint32_t a, uint32_t b) {
        return compareTuples(tupleAt(list, a), tupleAt(list, b), order.rank) == 0;
    };
    std::sort(sorted.begin(), sorted.end(), less);
    sorted.erase(std::unique(sorted.begin(), sorted.end(), same), sorted.end());
    TupleList result;
    result.count = static_cast<uint32_t>(sorted.size());
    result.arity = list.arity;
    bool uniform = list.ends.empty();
    for (uint32_t k : sorted) {
        std::span<const uint32_t> t = tupleAt(list, k);
        result.elems.insert(result.elems.end(), t.begin(), t.end());
        if (!uniform) result.ends.push_back(static_cast<uint32_t>(result.elems.size()));
    }
    list = std::move(result);
}

}  // namespace

void sortUniqueTuples(TupleList& list, const TextOrder& order) {
    if (list.ends.empty() && list.arity == 1) {
        sortSingles(list, order);
    } else if (list.ends.empty() && list.arity == 2) {
        sortPairs(list, order);
    } else {
        sortIndirect(list, order);
    }
}
