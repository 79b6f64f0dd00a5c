// Appending tuples to the store and filling the type domains.
#include "relation_store.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Index of the list of key id in data, created empty when absent.
uint32_t listFor(RelationStore& store, uint32_t id) {
    uint32_t slot = findId(store.dataOf, id);
    if (slot == kNoId) {
        slot = static_cast<uint32_t>(store.data.size());
        insertId(store.dataOf, id, slot);
        store.data.emplace_back();
    }
    return slot;
}

// A tuple of another arity than the list's first.
[[gnu::noinline]] void appendMixed(TupleList& list, std::span<const uint32_t> tuple) {
    if (list.ends.empty()) {
        list.ends.reserve(list.count + 1);
        for (uint32_t k = 1; k <= list.count; ++k) list.ends.push_back(k * list.arity);
    }
    list.elems.append(tuple.data(), tuple.data() + tuple.size());
    list.ends.push_back(static_cast<uint32_t>(list.elems.size()));
    ++list.count;
}

inline void appendTuple(TupleList& list, std::span<const uint32_t> tuple) {
    if (list.elems.size() + tuple.size() >= kNoId || list.count == kNoId - 1)
        throw std::length_error("too many tuples for one symbol");
    if (list.count == 0) list.arity = static_cast<uint32_t>(tuple.size());
    if (!list.ends.empty() || tuple.size() != list.arity) {
        appendMixed(list, tuple);
        return;
    }
    size_t at = list.elems.size();
    list.elems.reserve(at + tuple.size());
    uint32_t* to = list.elems.data() + at;
    for (size_t i = 0; i < tuple.size(); ++i) to[i] = tuple[i];  // a few ids: no bulk copy call
    list.elems.setSize(at + tuple.size());
    ++list.count;
}

// Points the cache of insertTuple at the name of the atom being stored.
void lookUpCurrent(RelationStore& store) {
    auto& last = store.last;
    last.name = store.current;
    last.list = listFor(store, store.current);
    uint32_t typed = findId(store.typesOf, store.current);
    last.types = typed == kNoId ? nullptr : &store.types[typed];
    last.typeLists.clear();
    if (last.types) {
        for (uint32_t type : *last.types) last.typeLists.push_back(findId(store.dataOf, type));
    }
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
    store.last.name = kNoId;  // its type lists may have changed
    for (const std::string& type : typeNames) list.push_back(intern(store.strings, type));
}

void insertTuple(RelationStore& store) {
    auto& last = store.last;
    if (store.current != last.name) lookUpCurrent(store);
    appendTuple(store.data[last.list], store.currel);
    if (!last.types) return;
    size_t positions = std::min(last.types->size(), store.currel.size());
    for (size_t i = 0; i < positions; ++i) {
        uint32_t& list = last.typeLists[i];
        if (list == kNoId) list = listFor(store, (*last.types)[i]);
        appendTuple(store.data[list], std::span<const uint32_t>(&store.currel[i], 1));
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
