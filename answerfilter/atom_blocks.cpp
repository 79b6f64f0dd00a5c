// The grammar of the atoms on an answer-set line, checked on bit masks: for a
// block of 64 bytes, one bit per byte for each class (name byte, "(", ")",
// ",", line end, "?", and the bytes that begin or continue words in ways the
// masks do not follow: "-", "'", '"' and "#"). The nesting depth is a prefix XOR of the parentheses;
// what precedes each token, across the bytes that give none, comes from the
// carry of an addition. Any doubt stops the step: the byte-by-byte skim and
// the token parser then decide. The masks come from 16-byte vectors on every
// x86-64, from 32-byte ones where the processor has AVX2 (chosen when the
// program starts, so one binary runs everywhere), else byte by byte.
#include "atom_blocks.h"

#include <cstdint>

#include "byte_class.h"

#if defined(__x86_64__) || defined(__i386__)
#define ANSWERFILTER_X86 1
#include <immintrin.h>
#endif

namespace {

struct Masks {
    uint64_t ident = 0;
    uint64_t open = 0;
    uint64_t close = 0;
    uint64_t comma = 0;
    uint64_t lineEnd = 0;
    uint64_t query = 0;
    uint64_t special = 0;           // - ' " #: the byte-by-byte skim decides
    uint64_t mayStartSelected = 0;  // bytes that begin some selected name
};

// Bit i set when an odd number of bits 0..i of x are set.
uint64_t prefixXorByShifts(uint64_t x) {
    for (int shift = 1; shift < 64; shift *= 2) x ^= x << shift;
    return x;
}

// The masks of the 64 bytes at p, one byte at a time: the reference the
// vector versions are tested against, and the way on other processors.
struct BytewiseMasks {
    static uint64_t prefixXor(uint64_t x) { return prefixXorByShifts(x); }

    struct Tables {
        const Filter& filter;
        bool listing;
    };
    static Tables tables(const Filter& filter, bool listing) { return {filter, listing}; }

    static Masks classify(const char* p, const Tables& t) {
        const Filter& filter = t.filter;
        bool listing = t.listing;
        Masks m;
        for (int i = 0; i < 64; ++i) {
            uint64_t bit = uint64_t{1} << i;
            unsigned char c = static_cast<unsigned char>(p[i]);
            switch (classOf(p[i])) {
                case kNameByte: m.ident |= bit; break;
                case kLParen: m.open |= bit; break;
                case kRParen: m.close |= bit; break;
                case kComma: m.comma |= bit; break;
                case kLineEnd: m.lineEnd |= bit; break;
                case kQuery: m.query |= bit; break;
                case kPrime:
                case kMinus:
                case kQuote:
                case kHash: m.special |= bit; break;
                case kSkip:
                case kBackslash: break;
            }
            if (listing && filter.firstBytes[c]) m.mayStartSelected |= bit;
        }
        return m;
    }
};

#if defined(ANSWERFILTER_X86)

// The same with 16-byte vectors (SSE2 is part of every x86-64).
struct Sse2Masks {
    static uint64_t prefixXor(uint64_t x) { return prefixXorByShifts(x); }

    static uint64_t bitsOf(__m128i lanes) { return static_cast<uint32_t>(_mm_movemask_epi8(lanes)); }
    static __m128i equal(__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); }
    // Lanes with lo <= byte < lo + count, unsigned: one add and one signed compare.
    static __m128i inRange(__m128i x, char lo, int count) {
        __m128i shifted = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(-128 - lo)));
        return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
    }

    using Tables = BytewiseMasks::Tables;
    static Tables tables(const Filter& filter, bool listing) { return {filter, listing}; }

    static Masks classify(const char* p, const Tables& t) {
        const Filter& filter = t.filter;
        bool listing = t.listing;
        Masks m;
        for (int part = 0; part < 4; ++part) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
            // Setting bit 5 maps A-Z onto a-z and no other byte into a-z.
            __m128i letter = inRange(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 26);
            __m128i ident = _mm_or_si128(_mm_or_si128(letter, inRange(x, '0', 10)), equal(x, '_'));
            __m128i starts = _mm_setzero_si128();
            if (listing) {
                for (unsigned char c : filter.startBytes) starts = _mm_or_si128(starts, equal(x, static_cast<char>(c)));
            }
            __m128i special = _mm_or_si128(_mm_or_si128(equal(x, '-'), equal(x, '\'')),
                                           _mm_or_si128(equal(x, '"'), equal(x, '#')));
            int shift = 16 * part;
            m.ident |= bitsOf(ident) << shift;
            m.open |= bitsOf(equal(x, '(')) << shift;
            m.close |= bitsOf(equal(x, ')')) << shift;
            m.comma |= bitsOf(equal(x, ',')) << shift;
            m.lineEnd |= bitsOf(_mm_or_si128(equal(x, '\n'), equal(x, '\r'))) << shift;
            m.query |= bitsOf(equal(x, '?')) << shift;
            m.special |= bitsOf(special) << shift;
            m.mayStartSelected |= bitsOf(starts) << shift;
        }
        return m;
    }
};

// The same with 32-byte vectors, for processors with AVX2 only. Each byte's
// class comes from two table look-ups, by its low and by its high four bits,
// whose bits are ANDed: one bit per class below, so that a byte is of a
// class exactly when both halves carry its bit. A compare for each byte
// value needs more registers than there are, and reloaded its constants in
// every block.
struct Avx2Masks {
    static constexpr unsigned char kOpenBit = 1, kCloseBit = 2, kCommaBit = 4, kSpecialBit = 8,
                                   kLineEndBit = 16, kQueryBit = 32, kDigitBit = 64, kUnderscoreBit = 128;
    // By the low four bits: "0"-"9" end in 0-9, '"' 2, "#" 3, "'" 7, "(" 8,
    // ")" 9, "\n" a, "," c, "-" and "\r" d, "?" and "_" f.
    static constexpr unsigned char kByLow[16] = {
        kDigitBit, kDigitBit, kDigitBit | kSpecialBit, kDigitBit | kSpecialBit,
        kDigitBit, kDigitBit, kDigitBit, kDigitBit | kSpecialBit,
        kDigitBit | kOpenBit, kDigitBit | kCloseBit, kLineEndBit, 0,
        kCommaBit, kSpecialBit | kLineEndBit, 0, kQueryBit | kUnderscoreBit};
    // By the high four bits: line ends 0, punctuation 2, digits and "?" 3, "_" 5.
    static constexpr unsigned char kByHigh[16] = {
        kLineEndBit, 0, kOpenBit | kCloseBit | kCommaBit | kSpecialBit, kDigitBit | kQueryBit,
        0, kUnderscoreBit, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    // The first bytes of the selected names, held the same way: the k-th
    // distinct first byte (at most kMaxStartBytes of them) is bit k in the
    // tables of its low and its high four bits.
    struct Tables {
        __m256i low, high, startLow, startHigh;
    };

    __attribute__((target("avx2"))) static __m256i twice(const unsigned char (&table)[16]) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
    }

    __attribute__((target("avx2"))) static Tables tables(const Filter& filter, bool listing) {
        static_assert(kMaxStartBytes <= 8, "one bit of a byte for each first byte");
        unsigned char startLow[16] = {}, startHigh[16] = {};
        if (listing) {
            for (size_t k = 0; k < filter.startBytes.size() && k < kMaxStartBytes; ++k) {
                unsigned char c = filter.startBytes[k];
                startLow[c & 15] |= static_cast<unsigned char>(1u << k);
                startHigh[c >> 4] |= static_cast<unsigned char>(1u << k);
            }
        }
        return {twice(kByLow), twice(kByHigh), twice(startLow), twice(startHigh)};
    }

    // A carry-less multiply by all ones XORs each bit into every bit above
    // it: one instruction for six shifts. Processors with AVX2 have it.
    __attribute__((target("avx2,pclmul"))) static uint64_t prefixXor(uint64_t x) {
        __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(x)), _mm_set1_epi8(-1), 0);
        return static_cast<uint64_t>(_mm_cvtsi128_si64(product));
    }

    // The top bit of each byte of lanes, after moving bit k up to it.
    template <int k>
    __attribute__((target("avx2"))) static uint64_t bit(__m256i lanes) {
        return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(lanes, 7 - k)));
    }

    __attribute__((target("avx2"))) static Masks classify(const char* p, const Tables& t) {
        Masks m;
        for (int part = 0; part < 2; ++part) {
            __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * part));
            // Bytes from 0x80 find 0 in the low tables: a shuffle gives 0 where an index has its top bit.
            __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), _mm256_set1_epi8(15));
            __m256i cls = _mm256_and_si256(_mm256_shuffle_epi8(t.low, x), _mm256_shuffle_epi8(t.high, high));
            // Setting bit 5 maps A-Z onto a-z and no other byte into a-z.
            __m256i shifted = _mm256_add_epi8(_mm256_or_si256(x, _mm256_set1_epi8(0x20)),
                                              _mm256_set1_epi8(static_cast<char>(-128 - 'a')));
            __m256i letter = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(-128 + 26)), shifted);
            // Letters, digits (bit 6) and "_" (bit 7) in the top bit of each byte.
            __m256i ident = _mm256_or_si256(letter, _mm256_or_si256(cls, _mm256_slli_epi16(cls, 1)));
            __m256i starts = _mm256_and_si256(_mm256_shuffle_epi8(t.startLow, x), _mm256_shuffle_epi8(t.startHigh, high));
            uint64_t noStart = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(starts, _mm256_setzero_si256())));
            int shift = 32 * part;
            m.ident |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(ident))} << shift;
            m.open |= bit<0>(cls) << shift;
            m.close |= bit<1>(cls) << shift;
            m.comma |= bit<2>(cls) << shift;
            m.special |= bit<3>(cls) << shift;
            m.lineEnd |= bit<4>(cls) << shift;
            m.query |= bit<5>(cls) << shift;
            m.mayStartSelected |= (~noStart & 0xffffffffu) << shift;
        }
        return m;
    }
};

#endif

// Bytes whose nearest preceding byte that gives a token (across bytes that
// give none) is of class kind; `before` says so for the first byte. Adding
// the skipped bytes to the marks at the starts of their runs carries each
// mark to the end of its run.
uint64_t preceded(uint64_t kind, bool before, uint64_t skipped) {
    uint64_t marks = kind << 1 | (before ? 1 : 0);
    return (marks & ~skipped) | ((skipped + (marks & skipped)) & ~skipped);
}

enum class Last { ident, open, close, comma };

int highest(uint64_t x) { return 63 - __builtin_clzll(x); }

// The name at p with the arities at which it is selected (null when none),
// for a name that runs on past its block. Kept out of line: it is rare
// beside the mask arithmetic, whose registers it would otherwise crowd.
[[gnu::noinline]] SelectedName selectedAt(const char* p, const Filter& filter) {
    const char* stop = p;
    while (isNameByte(*stop)) ++stop;  // the buffer's sentinel ends every run
    return {p, stop, selection(filter, {p, static_cast<size_t>(stop - p)})};
}

// The selected name at bit b of the block, which ends at bit e of it (e > b):
// its arities and, when the atom lies whole in the block without blanks, its
// end and arity. The atom is one the step passes, so after its name come
// either no parentheses or "(" words and commas ")" with nothing nested.
inline SelectedName selectedInBlock(const char* block, int b, int e, const char* end, const Masks& m,
                                    uint64_t skipped, const Filter& filter) {
    const char* start = block + b;
    size_t n = static_cast<size_t>(e - b);
    SelectedName name{start, block + e, nullptr};
    // A short name away from the end of the bytes packed with one load.
    name.arities = n <= 8 && end - start >= 8 ? selectionInBuffer(filter, {start, n})
                                              : selection(filter, {start, n});
    if (!name.arities) return name;
    uint64_t next = ~skipped & (~uint64_t{0} << e);  // the token after the name, if in the block
    if (next == 0) return name;
    int t = __builtin_ctzll(next);
    // Only a name takes arguments: after a number, "(" begins a tuple.
    if (!((m.open >> t) & 1) || (*start >= '0' && *start <= '9')) {
        name.stop = name.end;
        return name;
    }
    uint64_t closes = t == 63 ? 0 : m.close & (~uint64_t{0} << (t + 1));
    if (t != e || closes == 0) return name;  // blanks before "(", or ")" in a later block
    uint64_t inside = ((closes & -closes) - 1) & (~uint64_t{0} << t) & ~(uint64_t{1} << t);
    if ((skipped & inside) != 0) return name;  // blanks between the arguments
    name.arity = 1;
    for (uint64_t commas = m.comma & inside; commas != 0; commas &= commas - 1) ++name.arity;  // few: no popcount call
    name.stop = block + __builtin_ctzll(closes) + 1;
    return name;
}

// The step over the blocks, with the masks from Classifier. Inlined into
// each caller below, so that the AVX2 caller compiles it for AVX2.
template <typename Classifier>
[[gnu::always_inline]] inline const char* scanBlocks(const char* p, const char* end, const Filter& filter,
                                                     bool listing, SelectedStarts& selected) {
    const char* result = p;
    bool identBefore = false;  // the byte before the block is an identifier byte
    bool inside = false;       // the block starts inside parentheses
    Last last = Last::close;   // the atom before p is complete
    selected.count = 0;
    const auto tables = Classifier::tables(filter, listing);
    for (const char* block = p; end - block >= 64; block += 64) {
        // A block has at most 32 names.
        if (selected.count > SelectedStarts::kCapacity - 32) break;
        Masks m = Classifier::classify(block, tables);
        uint64_t skipped = ~(m.ident | m.open | m.close | m.comma | m.lineEnd | m.query | m.special);
        uint64_t identStart = m.ident & ~(m.ident << 1 | (identBefore ? 1 : 0));
        uint64_t depth = Classifier::prefixXor(m.open | m.close) ^ (inside ? ~uint64_t{0} : 0);
        uint64_t in = depth << 1 | (inside ? 1 : 0);  // inside parentheses before each byte
        // Two kinds at once where only their union matters: each run of
        // skipped bytes follows one token, so the carries do not meet.
        uint64_t afterIdent = preceded(m.ident, last == Last::ident, skipped);
        uint64_t afterTerm = preceded(m.ident | m.close, last == Last::ident || last == Last::close, skipped);
        uint64_t afterSeparator = preceded(m.open | m.comma, last == Last::open || last == Last::comma, skipped);
        uint64_t bad = m.query | m.special | (m.open & (in | ~afterIdent)) |
                       ((m.close | m.comma) & (~in | ~afterIdent)) |
                       (identStart & in & ~afterSeparator) |
                       (identStart & ~in & ~afterTerm);
        uint64_t names = identStart & ~in & afterTerm;  // each begins an atom
        uint64_t stop = bad | m.lineEnd;
        // Names that may be selected are looked up, up to the first stop.
        for (uint64_t maybe = names & m.mayStartSelected; maybe != 0; maybe &= maybe - 1) {
            uint64_t bit = maybe & -maybe;
            if (stop != 0 && bit > (stop & -stop)) break;
            int b = __builtin_ctzll(maybe);
            uint64_t nameEnds = ~m.ident & ~(bit | (bit - 1));
            SelectedName name = nameEnds != 0
                                    ? selectedInBlock(block, b, __builtin_ctzll(nameEnds), end, m, skipped, filter)
                                    : selectedAt(block + b, filter);
            if (name.arities) selected.at[selected.count++] = name;
        }
        if (stop != 0) {
            uint64_t first = stop & -stop;
            uint64_t upTo = names & (first | (first - 1));
            if (upTo != 0) result = block + highest(upTo);
            break;
        }
        if (names != 0) result = block + highest(names);
        identBefore = m.ident >> 63;
        inside = depth >> 63;
        uint64_t tokens = ~skipped;
        if (tokens != 0) {
            uint64_t top = uint64_t{1} << highest(tokens);
            last = (m.ident & top) ? Last::ident
                 : (m.open & top)  ? Last::open
                 : (m.close & top) ? Last::close
                                   : Last::comma;
        }
    }
    // The atom at result is not passed: the grammar reads it.
    while (selected.count > 0 && selected.at[selected.count - 1].start >= result) --selected.count;
    return result;
}

const char* skipBytewise(const char* p, const char* end, const Filter& filter, bool listing,
                         SelectedStarts& selected) {
    return scanBlocks<BytewiseMasks>(p, end, filter, listing, selected);
}

#if defined(ANSWERFILTER_X86)

const char* skipSse2(const char* p, const char* end, const Filter& filter, bool listing,
                     SelectedStarts& selected) {
    return scanBlocks<Sse2Masks>(p, end, filter, listing, selected);
}

__attribute__((target("avx2,pclmul"))) const char* skipAvx2(const char* p, const char* end, const Filter& filter,
                                                     bool listing, SelectedStarts& selected) {
    return scanBlocks<Avx2Masks>(p, end, filter, listing, selected);
}

bool haveAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
}

#endif

using SkipFunction = const char* (*)(const char*, const char*, const Filter&, bool, SelectedStarts&);

SkipFunction skipFunction(BlockWidth width) {
    switch (width) {
#if defined(ANSWERFILTER_X86)
        case BlockWidth::vector16: return skipSse2;
        case BlockWidth::vector32: return haveAvx2() ? skipAvx2 : nullptr;
#else
        case BlockWidth::vector16:
        case BlockWidth::vector32: return nullptr;
#endif
        case BlockWidth::bytewise: return skipBytewise;
    }
    return nullptr;
}

// The widest way this processor has, chosen once.
SkipFunction bestSkipFunction() {
    for (BlockWidth width : {BlockWidth::vector32, BlockWidth::vector16}) {
        if (SkipFunction f = skipFunction(width)) return f;
    }
    return skipBytewise;
}

const SkipFunction kBestSkip = bestSkipFunction();

// The masks see no tuple at the place of an atom: they would take "1(a)"
// for one atom where a "/1" field selects the tuple "(a)" after the 1.
bool blocksServe(const Filter& filter, bool listing) {
    return !listing || (filter.startBytes.size() <= kMaxStartBytes && !filter.selectsTuples);
}

}  // namespace

const char* skipAtomBlocks(const char* p, const char* end, const Filter& filter, bool listing,
                           SelectedStarts& selected) {
    selected.count = 0;
    if (!blocksServe(filter, listing)) return p;
    return kBestSkip(p, end, filter, listing, selected);
}

bool canUseBlockWidth(BlockWidth width) { return skipFunction(width) != nullptr; }

const char* skipAtomBlocksWith(BlockWidth width, const char* p, const char* end, const Filter& filter,
                               bool listing, SelectedStarts& selected) {
    selected.count = 0;
    if (!blocksServe(filter, listing)) return p;
    return skipFunction(width)(p, end, filter, listing, selected);
}
