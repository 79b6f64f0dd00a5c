// Sorting tuples through precomputed ranks of the interned texts.
#include "tuple_order.h"

#include <algorithm>
#include <cstring>

namespace {

// The first eight bytes of text, big-endian and zero-padded.
// The key never contradicts textBefore: where the keys of two texts differ,
// the smaller key belongs to the text that sorts first. Equal keys tell
// nothing, since padding and a zero byte look alike ("A" and "A\0"), so
// texts with equal keys are always compared further.
uint64_t prefixKey(std::string_view text) {
    uint64_t key = 0;
    size_t n = std::min<size_t>(text.size(), 8);
    for (size_t i = 0; i < n; ++i) key |= uint64_t{static_cast<unsigned char>(text[i])} << (56 - 8 * i);
    return key;
}

// Eight bytes a text while the texts are sorted, in the storage of the
// order, which then takes the ranks in place (may_alias: the same bytes are
// read as records and written as ranks). The id takes the low bits, as few
// as the count of texts needs, and the key bytes of the text the whole
// bytes above them: five up to 2^24 texts. Records of a whole eight-byte
// key and the id took twelve bytes a text, and that scratch was the peak of
// memory on files of many distinct short texts.
using Keyed = uint64_t __attribute__((may_alias));

struct TextLess {
    const StringTable& table;
    uint64_t idMask;  // the low bits of a record, which hold its id
    uint32_t idOf(Keyed record) const { return static_cast<uint32_t>(record & idMask); }
    bool operator()(Keyed a, Keyed b) const {
        if ((a ^ b) & ~idMask) return (a & ~idMask) < (b & ~idMask);
        return textBefore(textOf(table, idOf(a)), textOf(table, idOf(b)));
    }
};

void insertionSort(Keyed* keyed, size_t count, TextLess less) {
    for (size_t i = 1; i < count; ++i) {
        Keyed item = keyed[i];
        size_t j = i;
        for (; j > 0 && less(item, keyed[j - 1]); --j) keyed[j] = keyed[j - 1];
        keyed[j] = item;
    }
}

// Keys records [from, to) of keyed again by the bytes of their texts from
// depth on, and says whether any text goes on behind depth. All texts
// there have the same bytes up to depth, where a text that ended reads as
// zero bytes, so the next bytes keep the rule of the key (prefixKey) for
// the order among them. The texts lie at random places: their offsets are
// loaded a little ahead, and their bytes half as far ahead, up to the
// record `end`, so that a run of small groups loads ahead too.
bool keyAgain(Keyed* keyed, size_t from, size_t to, size_t end, size_t depth, TextLess less) {
    constexpr size_t kOffsetsAhead = 16, kBytesAhead = 8;
    bool goesOn = false;
    for (size_t i = from; i < to; ++i) {
        if (i + kOffsetsAhead < end) prefetchOffsets(less.table, less.idOf(keyed[i + kOffsetsAhead]));
        if (i + kBytesAhead < end) prefetchCopy(less.table, less.idOf(keyed[i + kBytesAhead]));
        uint32_t id = less.idOf(keyed[i]);
        std::string_view text = textOf(less.table, id);
        goesOn = goesOn || text.size() > depth;
        keyed[i] = (prefixKey(text.substr(std::min(depth, text.size()))) & ~less.idMask) | id;
    }
    return goesOn;
}

// Sorts by the key bytes from `byte` on (of keyBytes), the bytes before it
// being equal within keyed: one in-place pass deals the records into
// buckets by that byte, then each bucket is sorted by the next. The key
// holds the bytes of each text from `depth` on; once they are all equal,
// the records are keyed again by the next bytes. Many texts share far more
// than a key's bytes (labels such as lbl_0210781), and comparing them in
// full, at a random place in memory each time, cost more than the rest of
// the sort. Texts are compared in full only in small buckets, and where no
// text goes on behind the key: those can differ only in zero bytes at
// their ends.
void sortFromByte(Keyed* keyed, size_t count, unsigned byte, unsigned keyBytes, size_t depth, TextLess less) {
    for (;;) {
        if (count <= 1) return;
        // A small bucket is sorted by insertion, unless its keys are spent:
        // then comparing texts in full would load each text several times,
        // and keying them again loads each once.
        if (count <= 32 && byte < keyBytes) {
            insertionSort(keyed, count, less);
            return;
        }
        if (byte == keyBytes) {
            depth += keyBytes;
            if (!keyAgain(keyed, 0, count, count, depth, less)) {
                std::sort(keyed, keyed + count, less);
                return;
            }
            byte = 0;
            continue;
        }
        unsigned shift = 56 - 8 * byte;
        size_t start[257] = {};
        for (size_t i = 0; i < count; ++i) ++start[((keyed[i] >> shift) & 0xff) + 1];
        if (start[((keyed[0] >> shift) & 0xff) + 1] == count) {
            ++byte;  // one bucket: no records move
            continue;
        }
        for (size_t d = 0; d < 256; ++d) start[d + 1] += start[d];
        size_t next[256];
        std::copy(start, start + 256, next);
        for (size_t d = 0; d < 256; ++d) {
            while (next[d] < start[d + 1]) {
                Keyed item = keyed[next[d]];
                size_t home = (item >> shift) & 0xff;
                while (home != d) {  // carry the record home, taking the one found there
                    Keyed displaced = keyed[next[home]];
                    keyed[next[home]++] = item;
                    item = displaced;
                    home = (item >> shift) & 0xff;
                }
                keyed[next[d]++] = item;
            }
        }
        // Bucket 0 mixes texts that end before this byte with texts that
        // hold a zero byte here: it is sorted like any other.
        if (byte + 1 < keyBytes) {
            for (size_t d = 0; d < 256; ++d)
                sortFromByte(keyed + start[d], start[d + 1] - start[d], byte + 1, keyBytes, depth, less);
            return;
        }
        // The keys are spent: the buckets are keyed again in one pass, whose
        // loads run ahead across them (most are small, too small to load
        // ahead within each).
        for (size_t d = 0; d < 256; ++d) {
            size_t n = start[d + 1] - start[d];
            if (n <= 1) continue;
            if (keyAgain(keyed, start[d], start[d + 1], count, depth + keyBytes, less)) {
                sortFromByte(keyed + start[d], n, 0, keyBytes, depth + keyBytes, less);
            } else {
                std::sort(keyed + start[d], keyed + start[d + 1], less);
            }
        }
        return;
    }
}

// The key bytes that fit beside ids below count.
unsigned widestKey(size_t count) {
    unsigned idBits = 1;
    while ((uint64_t{1} << idBits) < count) ++idBits;
    return (64 - idBits) / 8;
}

}  // namespace

TextOrder orderTexts(const StringTable& table) { return orderTexts(table, widestKey(textCount(table))); }

TextOrder orderTexts(const StringTable& table, unsigned keyBytes) {
    static_assert(sizeof(Keyed) == 2 * sizeof(uint32_t));
    size_t count = textCount(table);
    keyBytes = std::clamp(keyBytes, 1u, widestKey(count));
    uint64_t idMask = (uint64_t{1} << (64 - 8 * keyBytes)) - 1;
    TextOrder order;
    order.count = count;
    order.storage.reserve(2 * count);
    order.storage.setSize(2 * count);
    auto* keyed = reinterpret_cast<Keyed*>(order.storage.data());
    for (uint32_t id = 0; id < count; ++id) keyed[id] = (prefixKey(textOf(table, id)) & ~idMask) | id;
    sortFromByte(keyed, count, 0, keyBytes, 0, TextLess{table, idMask});
    // byRank over the first half: record r is read before its bytes, or
    // any later record's, are written. rank then fills the second half.
    uint32_t* byRank = order.storage.data();
    uint32_t* rank = byRank + count;
    for (size_t r = 0; r < count; ++r) byRank[r] = static_cast<uint32_t>(keyed[r] & idMask);
    for (uint32_t r = 0; r < count; ++r) rank[byRank[r]] = r;
    order.byRank = byRank;
    order.rank = rank;
    return order;
}

int compareTuples(std::span<const uint32_t> a, std::span<const uint32_t> b, const uint32_t* rank) {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) return rank[a[i]] < rank[b[i]] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareTuples(const TupleRef& a, const TupleRef& b, const uint32_t* rank) {
    if (!a.narrow && !b.narrow) return compareTuples(a.ids, b.ids, rank);
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        uint32_t x = a[i], y = b[i];
        if (x != y) return rank[x] < rank[y] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

unsigned rankBits(const TextOrder& order) {
    unsigned bits = 1;
    while ((size_t{1} << bits) < order.count) ++bits;
    return bits;
}

// A 64-bit key stored where a pair of 32-bit elements was: may_alias lets
// the same bytes be read as either without undefined behaviour.
using PairKey = uint64_t __attribute__((may_alias));

void insertionSort(PairKey* keys, size_t count) {
    for (size_t i = 1; i < count; ++i) {
        uint64_t key = keys[i];
        size_t j = i;
        for (; j > 0 && keys[j - 1] > key; --j) keys[j] = keys[j - 1];
        keys[j] = key;
    }
}

// Sorts n keys below 2^bits by least significant digits, through scratch
// (room for n keys): a few counting passes over memory that is in cache.
void sortByLowDigits(PairKey* keys, size_t n, unsigned bits, PairKey* scratch) {
    constexpr unsigned kDigit = 9;
    constexpr size_t kBuckets = size_t{1} << kDigit;
    PairKey* from = keys;
    PairKey* to = scratch;
    for (unsigned shift = 0; shift < bits; shift += kDigit) {
        size_t start[kBuckets] = {};
        for (size_t i = 0; i < n; ++i) ++start[(from[i] >> shift) & (kBuckets - 1)];
        size_t sum = 0;
        for (size_t& c : start) {
            size_t k = c;
            c = sum;
            sum += k;
        }
        for (size_t i = 0; i < n; ++i) to[start[(from[i] >> shift) & (kBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys) {
        for (size_t i = 0; i < n; ++i) keys[i] = from[i];
    }
}

// Sorts keys whose bits above `bits` are zero, in place: one pass deals the
// keys into buckets by their top digit (each swapped straight to its
// bucket, no second array); a bucket that fits a small scratch buffer is
// then sorted by its low digits, a larger one the same way as the whole.
void radixSortInPlace(PairKey* keys, size_t count, unsigned bits) {
    constexpr unsigned kDigit = 11;
    constexpr size_t kBuckets = size_t{1} << kDigit;
    constexpr size_t kScratch = size_t{1} << 16;  // keys: 512 KiB
    if (count <= 32 || bits == 0) {
        insertionSort(keys, count);
        return;
    }
    unsigned shift = bits > kDigit ? bits - kDigit : 0;
    uint64_t mask = kBuckets - 1;
    std::vector<size_t> start(kBuckets + 1, 0);
    for (size_t i = 0; i < count; ++i) ++start[((keys[i] >> shift) & mask) + 1];
    for (size_t d = 0; d < kBuckets; ++d) start[d + 1] += start[d];
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t d = 0; d < kBuckets; ++d) {
        while (next[d] < start[d + 1]) {
            uint64_t key = keys[next[d]];
            size_t home = (key >> shift) & mask;
            while (home != d) {  // carry the key home, taking the one found there
                uint64_t displaced = keys[next[home]];
                keys[next[home]++] = key;
                key = displaced;
                home = (key >> shift) & mask;
            }
            keys[next[d]++] = key;
        }
    }
    if (shift == 0) return;
    std::vector<uint64_t> scratch;
    for (size_t d = 0; d < kBuckets; ++d) {
        size_t n = start[d + 1] - start[d];
        if (n <= 32) {
            insertionSort(keys + start[d], n);
        } else if (n <= 512) {
            // Counting passes cost 512 buckets each, whatever the count.
            std::sort(keys + start[d], keys + start[d] + n);
        } else if (n <= kScratch) {
            if (scratch.size() < n) scratch.resize(std::min(kScratch, std::max(n, 2 * scratch.size())));
            sortByLowDigits(keys + start[d], n, shift, reinterpret_cast<PairKey*>(scratch.data()));
        } else {
            radixSortInPlace(keys + start[d], n, shift);
        }
    }
}

// Pairs become one integer key each, in the 8 bytes the pair occupies, whose
// order is the tuple order; sorted and made unique there, they turn back
// into pairs in place. No memory beyond the list itself.
void sortPairs(TupleList& list, const TextOrder& order) {
    unsigned bits = rankBits(order);
    uint32_t* elems = list.elems.data();
    PairKey* keys = reinterpret_cast<PairKey*>(elems);
    size_t count = list.count;
    for (size_t k = 0; k < count; ++k) {
        uint64_t key = uint64_t{order.rank[elems[2 * k]]} << bits | order.rank[elems[2 * k + 1]];
        keys[k] = key;
    }
    radixSortInPlace(keys, count, 2 * bits);
    size_t unique = count == 0 ? 0 : 1;
    for (size_t k = 1; k < count; ++k) {
        if (keys[k] != keys[unique - 1]) keys[unique++] = keys[k];
    }
    uint64_t low = (uint64_t{1} << bits) - 1;
    for (size_t k = 0; k < unique; ++k) {
        uint64_t key = keys[k];
        elems[2 * k] = order.byRank[key >> bits];
        elems[2 * k + 1] = order.byRank[key & low];
    }
    list.elems.truncate(2 * unique);
    list.count = static_cast<uint32_t>(unique);
}

// One-element tuples: a large list marks its ranks in a bitmap and reads
// them back in order; a small one sorts in place.
void sortSingles(TupleList& list, const TextOrder& order) {
    size_t texts = order.count;
    if (list.elems.size() >= texts / 256) {
        std::vector<uint64_t> seen((texts + 63) / 64);
        for (uint32_t id : list.elems) {
            uint32_t r = order.rank[id];
            seen[r / 64] |= uint64_t{1} << (r % 64);
        }
        list.elems.clear();
        for (size_t w = 0; w < seen.size(); ++w) {
            for (uint64_t bits = seen[w]; bits != 0; bits &= bits - 1)
                list.elems.push_back(order.byRank[w * 64 + static_cast<size_t>(__builtin_ctzll(bits))]);
        }
    } else {
        for (uint32_t& id : list.elems) id = order.rank[id];
        std::sort(list.elems.begin(), list.elems.end());
        list.elems.truncate(static_cast<size_t>(std::unique(list.elems.begin(), list.elems.end()) - list.elems.begin()));
        for (uint32_t& r : list.elems) r = order.byRank[r];
    }
    list.count = static_cast<uint32_t>(list.elems.size());
}

// Any other list: tuples are sorted as records of a 64-bit key made of the
// ranks of their first two elements (0 where a tuple is shorter, so that a
// prefix sorts first) and their index; only records with equal keys compare
// the rest of their tuples.
void sortIndirect(TupleList& list, const TextOrder& order) {
    struct Record {
        uint64_t key;
        uint32_t index;
    };
    unsigned bits = rankBits(order) + 1;
    auto rankOrZero = [&](const TupleRef& t, size_t i) -> uint64_t {
        return i < t.size() ? uint64_t{order.rank[t[i]]} + 1 : 0;
    };
    std::vector<Record> records(list.count);
    for (uint32_t k = 0; k < list.count; ++k) {
        TupleRef t = tupleAt(list, k);
        records[k] = {rankOrZero(t, 0) << bits | rankOrZero(t, 1), k};
    }
    auto compare = [&](const Record& a, const Record& b) {
        if (a.key != b.key) return a.key < b.key ? -1 : 1;
        return compareTuples(tupleAt(list, a.index), tupleAt(list, b.index), order.rank);
    };
    std::sort(records.begin(), records.end(), [&](const Record& a, const Record& b) { return compare(a, b) < 0; });
    // The tuples stay where they are, and the list reads them through the
    // order: a sorted copy would double the memory of the longest lists.
    PageArray<uint32_t> sorted;
    sorted.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        if (i == 0 || compare(records[i - 1], records[i]) != 0) sorted.push_back(records[i].index);
    }
    list.order = std::move(sorted);
    list.count = static_cast<uint32_t>(list.order.size());
}

}  // namespace

void sortUniqueTuples(TupleList& list, const TextOrder& order) {
    // Only empty tuples, all the same one: millions of facts `p.` or
    // alternatives of `p(;;...)` would take 16 bytes each to sort.
    if (list.ends.empty() && list.arity == 0) {
        list.count = std::min<uint32_t>(list.count, 1);
        return;
    }
    if (list.ends.empty() && list.arity == 1) {
        sortSingles(list, order);
    } else if (list.ends.empty() && list.arity == 2) {
        sortPairs(list, order);
    } else {
        sortIndirect(list, order);
    }
}
