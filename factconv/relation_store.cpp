// Appending tuples to the store and filling the type domains.
#include "relation_store.h"

#include <algorithm>
#include <stdexcept>

namespace {

uint32_t lookup(const std::vector<uint32_t>& slots, uint32_t id) {
    return id < slots.size() ? slots[id] : kNoId;
}

// Index of the list of key id in data, created empty when absent.
TupleList& listFor(RelationStore& store, uint32_t id) {
    if (id >= store.dataOf.size()) store.dataOf.resize(id + 1, kNoId);
    if (store.dataOf[id] == kNoId) {
        store.dataOf[id] = static_cast<uint32_t>(store.data.size());
        store.data.emplace_back();
    }
    return store.data[store.dataOf[id]];
}

void appendTuple(TupleList& list, std::span<const uint32_t> tuple) {
    if (list.elems.size() + tuple.size() >= kNoId || list.count == kNoId - 1)
        throw std::length_error("too many tuples for one symbol");
    if (list.count == 0) list.arity = static_cast<uint32_t>(tuple.size());
    bool uniform = list.ends.empty();
    if (uniform && tuple.size() != list.arity) {
        list.ends.reserve(list.count + 1);
        for (uint32_t k = 1; k <= list.count; ++k) list.ends.push_back(k * list.arity);
        uniform = false;
    }
    for (uint32_t id : tuple) list.elems.push_back(id);  // a few ids: no bulk copy call
    if (!uniform) list.ends.push_back(static_cast<uint32_t>(list.elems.size()));
    ++list.count;
}

}  // namespace

void declareTypes(RelationStore& store, std::string_view name,
                  const std::vector<std::string>& typeNames) {
    uint32_t id = intern(store.strings, name);
    if (id >= store.typesOf.size()) store.typesOf.resize(id + 1, kNoId);
    if (store.typesOf[id] == kNoId) {
        store.typesOf[id] = static_cast<uint32_t>(store.types.size());
        store.types.emplace_back();
    }
    std::vector<uint32_t>& list = store.types[store.typesOf[id]];
    for (const std::string& type : typeNames) list.push_back(intern(store.strings, type));
}

void insertTuple(RelationStore& store) {
    appendTuple(listFor(store, store.current), store.currel);
    uint32_t typed = lookup(store.typesOf, store.current);
    if (typed == kNoId) return;
    const std::vector<uint32_t>& types = store.types[typed];
    size_t positions = std::min(types.size(), store.currel.size());
    for (size_t i = 0; i < positions; ++i) {
        uint32_t value = store.currel[i];
        appendTuple(listFor(store, types[i]), std::span<const uint32_t>(&value, 1));
    }
}

void endScan(RelationStore& store) {
    for (uint32_t id = 0; id < store.dataOf.size(); ++id) {
        if (store.dataOf[id] != kNoId) store.dataByName.emplace(textOf(store.strings, id), store.dataOf[id]);
    }
    dropIndex(store.strings);
    store.scanEnded = true;
}

uint32_t findData(const RelationStore& store, std::string_view name) {
    if (store.scanEnded) {
        auto found = store.dataByName.find(name);
        return found == store.dataByName.end() ? kNoId : found->second;
    }
    return lookup(store.dataOf, findString(store.strings, name));
}

std::span<const uint32_t> tupleAt(const TupleList& list, uint32_t k) {
    if (list.ends.empty()) return {list.elems.data() + size_t{k} * list.arity, list.arity};
    uint32_t begin = k == 0 ? 0 : list.ends[k - 1];
    return {list.elems.data() + begin, list.ends[k] - begin};
}
