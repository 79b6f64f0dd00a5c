// Set, map, constant, range and empty forms of the value lines.
#include "structure_writer.h"

#include <cstring>
#include <vector>

#include "numeric_value.h"
#include "prefetch.h"
#include "text_slack.h"
#include "tuple_order.h"

namespace {

struct Writer {
    OutputBuffer& out;
    RelationStore& store;
    TextOrder order;           // sorted on first need: ranges and single tuples never need it
    bool ordered = false;
    std::vector<bool> sorted;  // per relation: its tuples already in tuple order
};

// Writes the text of id.
inline void putText(Writer& w, uint32_t id) {
    // Room for the fixed-size move of a short text.
    if (w.out.bytes.capacity - w.out.bytes.size < TextSlack::kBytes) reserveOutput(w.out, TextSlack::kBytes);
    size_t room = w.out.bytes.capacity - w.out.bytes.size;
    if (room < textOf(w.store.texts, id).size()) {
        put(w.out, textOf(w.store.texts, id));
        return;
    }
    w.out.bytes.size += copyText(w.out.bytes.data + w.out.bytes.size, room, w.store.texts, id);
}

// Sorted tuples name their texts in no order of memory: the offsets of the
// elements a little ahead are loaded now, and the bytes of those half as
// far ahead, whose offsets have arrived by then. `at` is the index in elems
// of the next element to write.
[[gnu::always_inline]] inline void prefetchAhead(const Writer& w, const TupleList& list, size_t at, size_t count) {
    constexpr size_t kViews = 32, kBytes = 16;
    if (!list.order.empty()) return;  // tuples in storage order only
    const uint32_t* elems = list.elems.data();
    size_t n = list.elems.size();
    for (size_t i = at; i < at + count; ++i) {
        if (i + kViews < n) prefetchOffsets(w.store.texts, elems[i + kViews]);
        if (i + kBytes < n) prefetchCopy(w.store.texts, elems[i + kBytes]);
    }
}

// The first `count` elements of a long tuple, a comma between each two.
void putLongElements(Writer& w, const NarrowIds& ids, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) put(w.out, ",");
        putText(w, idAt(ids, i));
    }
}

// An empty tuple has no elements to write and is written as nothing.
void putSetForm(Writer& w, const TupleList& list) {
    put(w.out, " = {");
    for (uint32_t k = 0; k < list.count; ++k) {
        if (k > 0) put(w.out, "; ");
        TupleRef ref = tupleAt(list, k);
        if (ref.narrow) {
            putLongElements(w, *ref.narrow, ref.narrow->count);
            continue;
        }
        std::span<const uint32_t> t = ref.ids;
        prefetchAhead(w, list, static_cast<size_t>(t.data() - list.elems.data()), t.size());
        for (size_t i = 0; i < t.size(); ++i) {
            if (i > 0) put(w.out, ",");
            putText(w, t[i]);
        }
    }
    put(w.out, "}\n");
}

// A tuple short of two elements keeps "->" with what it has after it:
// (A) gives "->A;" and the empty tuple "->;".
void putMapForm(Writer& w, const TupleList& list) {
    put(w.out, "{");
    for (uint32_t k = 0; k < list.count; ++k) {
        TupleRef ref = tupleAt(list, k);
        if (ref.narrow) {
            putLongElements(w, *ref.narrow, ref.narrow->count - 1);
            put(w.out, "->");
            putText(w, idAt(*ref.narrow, ref.narrow->count - 1));
            put(w.out, ";");
            continue;
        }
        std::span<const uint32_t> t = ref.ids;
        prefetchAhead(w, list, static_cast<size_t>(t.data() - list.elems.data()), t.size());
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (i > 0) put(w.out, ",");
            putText(w, t[i]);
        }
        put(w.out, "->");
        if (!t.empty()) putText(w, t.back());
        put(w.out, ";");
    }
    put(w.out, "}\n");
}

void putTuples(Writer& w, std::string_view name, Relation& relation, bool func, bool partial) {
    TupleList& list = relation.tuples;
    size_t index = static_cast<size_t>(&relation - w.store.relations.data());
    // One tuple is in order as it is: a file of one huge atom then needs no
    // order of its texts, whose eight bytes a text were its peak of memory.
    if (!w.sorted[index] && list.count > 1) {
        if (!w.ordered) {
            w.order = orderTexts(w.store.texts);
            w.ordered = true;
        }
        sortUniqueTuples(list, w.order);
    }
    w.sorted[index] = true;
    if (partial) put(w.out, "Partial:\n");
    put(w.out, name);
    if (!func) {
        putSetForm(w, list);
    } else if (TupleRef first = tupleAt(list, 0); first.size() == 1) {
        put(w.out, " = ");
        putText(w, first[0]);
        put(w.out, "\n");
    } else {
        put(w.out, " = ");
        putMapForm(w, list);
    }
    if (partial) put(w.out, " { }\nData:\n");
}

// A bound naming a key is the least (or greatest) value of its tuples' first
// elements, which the store keeps for every bound text.
void putBound(Writer& w, const std::string& bound, bool least) {
    const Relation* relation = findRelation(w.store, bound);
    if (!relation || !relation->exists || !relation->values) {
        put(w.out, bound);
        return;
    }
    const DecimalValue& value = least ? relation->values->least : relation->values->greatest;
    put(w.out, decimalText({value.negative, value.digits}));
}

void putRange(Writer& w, std::string_view name, const RangeBounds& range) {
    put(w.out, name);
    put(w.out, " = {");
    putBound(w, range.lower, true);
    put(w.out, "..");
    putBound(w, range.upper, false);
    put(w.out, "}\n");
}

}  // namespace

void writeStructure(OutputBuffer& out, const Declarations& decl, RelationStore& store) {
    Writer w{out, store, {}, false, std::vector<bool>(store.relations.size())};
    put(out, "Data:\n");
    for (size_t i = 0; i < decl.symbols.size(); ++i) {
        const std::string& name = decl.symbols[i];
        if (Relation* relation = findRelation(store, name); relation && relation->exists) {
            putTuples(w, name, *relation, decl.isfunc[i], decl.ispartial[i]);
        } else if (auto range = decl.ranges.find(name); range != decl.ranges.end()) {
            putRange(w, name, range->second);
        } else if (!decl.ispartial[i]) {
            put(out, name);
            put(out, " = { }\n");
        }
    }
}
