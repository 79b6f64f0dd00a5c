// Set, map, constant, range and empty forms of the value lines.
#include "structure_writer.h"

#include <charconv>
#include <optional>
#include <vector>

#include "numeric_value.h"
#include "prefetch.h"
#include "tuple_order.h"

static_assert(kTextSlack >= kPaddedMove, "interned texts must allow putPadded's move");

namespace {

struct Writer {
    OutputBuffer& out;
    RelationStore& store;
    TextOrder order;           // sorted on first need: ranges alone never need it
    bool ordered = false;
    std::vector<bool> sorted;  // per list of data: already in tuple order
};

std::string_view text(const Writer& w, uint32_t id) { return textOf(w.store.strings, id); }

void putNumber(OutputBuffer& out, int32_t value) {
    constexpr size_t kMaxDigits = 11;  // "-2147483648"
    if (out.capacity - out.used < kMaxDigits) reserveOutput(out, kMaxDigits);
    char* at = out.data.get() + out.used;
    out.used += static_cast<size_t>(std::to_chars(at, at + kMaxDigits, value).ptr - at);
}

// Sorted tuples name their texts in no order of memory: the offsets of the
// elements a little ahead are loaded now, and the bytes of those half as
// far ahead, whose offsets have arrived by then. `at` is the index in elems
// of the next element to write.
[[gnu::always_inline]] inline void prefetchAhead(const Writer& w, const TupleList& list, size_t at, size_t count) {
    constexpr size_t kViews = 32, kBytes = 16;
    const uint32_t* elems = list.elems.data();
    size_t n = list.elems.size();
    const uint32_t* starts = w.store.strings.starts.data();
    const char* bytes = w.store.strings.bytes.data();
    for (size_t i = at; i < at + count; ++i) {
        if (i + kViews < n) prefetchLine(starts + elems[i + kViews]);
        if (i + kBytes < n) prefetchLine(bytes + starts[elems[i + kBytes]]);
    }
}

// An empty tuple has no elements to write and is written as nothing.
void putSetForm(Writer& w, const TupleList& list) {
    put(w.out, " = {");
    for (uint32_t k = 0; k < list.count; ++k) {
        if (k > 0) put(w.out, "; ");
        std::span<const uint32_t> t = tupleAt(list, k);
        prefetchAhead(w, list, static_cast<size_t>(t.data() - list.elems.data()), t.size());
        for (size_t i = 0; i < t.size(); ++i) {
            if (i > 0) put(w.out, ",");
            putPadded(w.out, text(w, t[i]));
        }
    }
    put(w.out, "}\n");
}

// A tuple short of two elements keeps "->" with what it has after it:
// (A) gives "->A;" and the empty tuple "->;".
void putMapForm(Writer& w, const TupleList& list) {
    put(w.out, "{");
    for (uint32_t k = 0; k < list.count; ++k) {
        std::span<const uint32_t> t = tupleAt(list, k);
        prefetchAhead(w, list, static_cast<size_t>(t.data() - list.elems.data()), t.size());
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (i > 0) put(w.out, ",");
            putPadded(w.out, text(w, t[i]));
        }
        put(w.out, "->");
        if (!t.empty()) putPadded(w.out, text(w, t.back()));
        put(w.out, ";");
    }
    put(w.out, "}\n");
}

void putTuples(Writer& w, std::string_view name, uint32_t slot, bool func, bool partial) {
    TupleList& list = w.store.data[slot];
    if (!w.ordered) {
        w.order = orderTexts(w.store.strings);
        w.ordered = true;
    }
    if (!w.sorted[slot]) {
        sortUniqueTuples(list, w.order);
        w.sorted[slot] = true;
    }
    if (partial) put(w.out, "Partial:\n");
    put(w.out, name);
    if (!func) {
        putSetForm(w, list);
    } else if (std::span<const uint32_t> first = tupleAt(list, 0); first.size() == 1) {
        put(w.out, " = ");
        putPadded(w.out, text(w, first[0]));
        put(w.out, "\n");
    } else {
        put(w.out, " = ");
        putMapForm(w, list);
    }
    if (partial) put(w.out, " { }\nData:\n");
}

// A bound naming a key is the least (or greatest) value of its tuples' first
// elements; an empty tuple counts as the empty text, value 0.
void putBound(Writer& w, const std::string& bound, bool least) {
    uint32_t slot = findData(w.store, bound);
    if (slot == kNoId) {
        put(w.out, bound);
        return;
    }
    const TupleList& list = w.store.data[slot];
    std::optional<int32_t> best;
    for (uint32_t k = 0; k < list.count; ++k) {
        std::span<const uint32_t> t = tupleAt(list, k);
        int32_t value = t.empty() ? 0 : numericValue(text(w, t[0]));
        if (!best || (least ? value < *best : value > *best)) best = value;
    }
    putNumber(w.out, best.value_or(0));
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
    Writer w{out, store, {}, false, std::vector<bool>(store.data.size())};
    put(out, "Data:\n");
    for (size_t i = 0; i < decl.symbols.size(); ++i) {
        const std::string& name = decl.symbols[i];
        if (uint32_t slot = findData(store, name); slot != kNoId) {
            putTuples(w, name, slot, decl.isfunc[i], decl.ispartial[i]);
        } else if (auto range = decl.ranges.find(name); range != decl.ranges.end()) {
            putRange(w, name, range->second);
        } else if (!decl.ispartial[i]) {
            put(out, name);
            put(out, " = { }\n");
        }
    }
}
