// Fact files shaped to find the inputs on which a converter's time or memory
// stops growing in step with the input: texts crafted to collide in a hash
// index, one predicate per fact, very long facts, many declared types and
// many range declarations. Each grows with `bytes`, declarations included,
// so that a run at twice the size shows whether the cost doubles.
#include "hostile_facts.h"

#include <algorithm>
#include <unordered_set>

#include "old_hash.h"
#include "rng.h"

namespace {

std::uint64_t atLeastOne(std::uint64_t n)
{
    return std::max<std::uint64_t>(1, n);
}

} // namespace

std::string craftedText(Rng& r, std::uint64_t target)
{
    static constexpr char tail[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        std::uint64_t v = next(r);
        std::string text(8, ' ');
        text[0] = static_cast<char>('a' + (((v & 0xff) * 26) >> 8));
        for (int i = 1; i < 8; ++i)
            text[static_cast<std::size_t>(i)] = tail[(((v >> (8 * i)) & 0xff) * 36) >> 8];
        // The table keys the text as stored, first letter capitalised.
        std::string stored = text;
        stored[0] = static_cast<char>(stored[0] - 'a' + 'A');
        if (floodBits(oldMixKey(oldTextWord(stored))) == target)
            return text;
    }
}

ShapeInfo writeCollidingFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    // "p(" + 8 bytes + ").\n": 13 bytes a fact.
    const std::uint64_t facts = atLeastOne(bytes / 13);
    Rng r{seed ^ 0xc011150eULL};
    const std::uint64_t target = below(r, 1u << (kFloodBits - kWindowBits));
    std::unordered_set<std::string> seen;
    std::string fact;
    for (std::uint64_t i = 0; i < facts;) {
        std::string text = craftedText(r, target);
        if (!seen.insert(text).second)
            continue;
        fact.assign("p(").append(text).append(").\n");
        put(out, fact);
        ++i;
    }
    ShapeInfo info;
    info.words = {"P"};
    addMeta(info, "facts", facts);
    addMeta(info, "distinct", facts);
    return info;
}

ShapeInfo writeNewPredicates(Sink& out, std::uint64_t bytes, std::uint64_t /*seed*/)
{
    std::uint64_t facts = 0;
    std::string fact;
    while (produced(out) < bytes || facts == 0) {
        fact.clear();
        fact.push_back('p');
        appendNumber(fact, facts);
        fact.append("(a).\n");
        put(out, fact);
        ++facts;
    }
    // Every 64th predicate is declared, so that the output holds some of
    // them and the declarations grow with the file too.
    ShapeInfo info;
    std::string word;
    for (std::uint64_t i = 0; i < facts; i += 64) {
        word.clear();
        word.push_back('P');
        appendNumber(word, i);
        info.words.push_back(word);
    }
    addMeta(info, "facts", facts);
    addMeta(info, "declared", info.words.size());
    return info;
}

ShapeInfo writeLongFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    Rng r{seed ^ 0x10f6ULL};
    std::uint64_t facts = 0, arguments = 0;
    std::string fact;
    while (produced(out) < bytes || facts == 0) {
        std::uint32_t arity = 256 + below(r, 256);
        fact.assign("row(");
        for (std::uint32_t k = 0; k < arity; ++k) {
            if (k > 0)
                fact.push_back(',');
            fact.push_back(letters[below(r, 26)]);
            if (chance(r, 300))
                fact.push_back(letters[below(r, 36)]);
        }
        fact.append(").\n");
        put(out, fact);
        ++facts;
        arguments += arity;
    }
    ShapeInfo info;
    info.words = {"Row"};
    addMeta(info, "facts", facts);
    addMeta(info, "arguments", arguments);
    return info;
}

namespace {

// One fact of a single argument list, open + "x,y,...)" up to `bytes`, the
// items split by `separator`: one letter each, now and then two, so that the
// list holds a few hundred distinct texts and what it costs is its reading.
// Returns how many items it wrote.
std::uint64_t writeLetterList(Sink& out, std::uint64_t bytes, Rng r, const char* open, char separator)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::uint64_t items = 0;
    std::string chunk = open;
    while (produced(out) + chunk.size() + 3 < bytes || items == 0) {
        if (items > 0)
            chunk.push_back(separator);
        chunk.push_back(letters[below(r, 26)]);
        if (chance(r, 100))
            chunk.push_back(letters[below(r, 26)]);
        ++items;
        if (chunk.size() >= 65536) {
            put(out, chunk);
            chunk.clear();
        }
    }
    chunk.append(").\n");
    put(out, chunk);
    return items;
}

} // namespace

ShapeInfo writeHugeFact(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    // Arguments: one fact of very many.
    std::uint64_t arguments = writeLetterList(out, bytes, Rng{seed ^ 0x4a6eULL}, "huge(", ',');
    ShapeInfo info;
    info.words = {"Huge"};
    addMeta(info, "facts", 1);
    addMeta(info, "arguments", arguments);
    return info;
}

ShapeInfo writePoolFact(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    // Alternatives of a pool: one fact written, one per alternative meant.
    std::uint64_t alternatives = writeLetterList(out, bytes, Rng{seed ^ 0x9001ULL}, "pool(", ';');
    ShapeInfo info;
    info.words = {"Pool"};
    addMeta(info, "facts", alternatives);
    return info;
}

ShapeInfo writeLongName(Sink& out, std::uint64_t bytes, std::uint64_t /*seed*/)
{
    const std::string tail = ".\np(a).\n";
    std::uint64_t letters = bytes > tail.size() + 1 ? bytes - tail.size() : 1;
    std::string chunk(65536, 'n');
    for (std::uint64_t left = letters; left > 0;) {
        std::uint64_t n = std::min<std::uint64_t>(left, chunk.size());
        put(out, std::string_view(chunk).substr(0, n));
        left -= n;
    }
    put(out, tail);
    ShapeInfo info;
    info.words = {"P"};
    addMeta(info, "facts", 2);
    return info;
}

ShapeInfo writeTypedFacts(Sink& out, std::uint64_t bytes, std::uint64_t /*seed*/)
{
    // "p(a). q(b).\n" is 12 bytes; P gets one declared type per line.
    const std::uint64_t lines = atLeastOne(bytes / 12);
    for (std::uint64_t i = 0; i < lines; ++i)
        put(out, "p(a). q(b).\n");
    ShapeInfo info;
    info.words.reserve(lines + 2);
    info.words.push_back("P[" + std::to_string(lines) + "]");
    for (std::uint64_t i = 0; i < lines; ++i)
        info.words.push_back("T");
    info.words.push_back("Q");
    addMeta(info, "facts", 2 * lines);
    addMeta(info, "types", lines);
    return info;
}

ShapeInfo writeRangeFacts(Sink& out, std::uint64_t bytes, std::uint64_t /*seed*/)
{
    std::uint64_t facts = 0;
    std::string fact;
    while (produced(out) < bytes || facts == 0) {
        fact.assign("big(");
        appendNumber(fact, ++facts);
        fact.append(").\n");
        put(out, fact);
    }
    // One range declaration bounded by Big for every 20 facts.
    const std::uint64_t ranges = atLeastOne(facts / 20);
    ShapeInfo info;
    info.words.reserve(ranges);
    std::string word;
    for (std::uint64_t i = 1; i <= ranges; ++i) {
        word.clear();
        word.push_back('R');
        appendNumber(word, i);
        word.append("[Big]..[Big]");
        info.words.push_back(word);
    }
    addMeta(info, "facts", facts);
    addMeta(info, "ranges", ranges);
    return info;
}
