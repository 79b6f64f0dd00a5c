// Appending tuples to the store and filling the type domains.
#include "relation_store.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Index of the list of key id in data, created empty when absent.
TupleList& listFor(RelationStore& store, uint32_t id) {
    uint32_t slot = findId(store.dataOf, id);
    if (slot == kNoId) {
        slot = static_cast<uint32_t>(store.data.size());
        insertId(store.dataOf, id, slot);
        store.data.emplace_back();
    }
    return store.data[slot];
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
    uint32_t slot = findId(store.typesOf, id);
    if (slot == kNoId) {
        slot = static_cast<uint32_t>(store.types.size());
        insertId(store.typesOf, id, slot);
        store.types.emplace_back();
    }
    std::vector<uint32_t>& list = store.types[slot];
    for (const std::string& type : typeNames) list.push_back(intern(store.strings, type));
}

void insertTuple(RelationStore& store) {
    appendTuple(listFor(store, store.current), store.currel);
    uint32_t typed = findId(store.typesOf, store.current);
    if (typed == kNoId) return;
    const std::vector<uint32_t>& types = store.types[typed];
    size_t positions = std::min(types.size(), store.currel.size());
    for (size_t i = 0; i < positions; ++i) {
        uint32_t value = store.currel[i];
        appendTuple(listFor(store, types[i]), std::span<const uint32_t>(&value, 1));
    }
}

void endScan(RelationStore& store) {
    forEachId(store.dataOf, [&](uint32_t id, uint32_t slot) { store.dataByName.emplace(textOf(store.strings, id), slot); });
    dropIndex(store.strings);
    store.scanEnded = true;
}

uint32_t findData(const RelationStore& store, std::string_view name) {
    if (store.scanEnded) {
        auto found = store.dataByName.find(name);
        return found == store.dataByName.end() ? kNoId : found->second;
    }
    uint32_t id = findString(store.strings, name);
    return id == kNoId ? kNoId : findId(store.dataOf, id);
}

std::span<const uint32_t> tupleAt(const TupleList& list, uint32_t k) {
    if (list.ends.empty()) return {list.elems.data() + size_t{k} * list.arity, list.arity};
    uint32_t begin = k == 0 ? 0 : list.ends[k - 1];
    return {list.elems.data() + begin, list.ends[k] - begin};
}
