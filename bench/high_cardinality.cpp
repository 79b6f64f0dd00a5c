// Fact files where most values are distinct, as node ids of a large graph or
// unique labels give them: labels such as d114341 and high536121 and integers
// drawn from ranges that grow with the file, so that there is about one
// distinct text for every two facts; one binary link relation holds 40% of
// the facts, the other predicates have 1 to 4 arguments.
#include "high_cardinality.h"

#include <array>
#include <cmath>

#include "rng.h"

namespace {

enum class Kind { label, tag, number, word };

struct Predicate {
    std::string name;
    int arity = 0;
    std::array<Kind, 4> kinds{};
    double weight = 0;
};

constexpr int predicateCount = 60;
constexpr std::uint32_t bytesPerFact = 22;

const char* const stems[] = {"attr", "owns", "tag", "seen", "rank", "part", "in", "has"};
const char* const tagStems[] = {"high", "low", "mid", "top"};
const char* const words[] = {"yes", "no", "open", "shut", "left", "right", "red", "blue"};

// Value ranges of one file: they grow with its size.
struct Domains {
    std::uint32_t labels, tags, numbers;
};

// For example, 22,000,000 bytes gives 1,000,000 facts, so 100,000 labels, 125,000 tags and 100,000
// numbers; the floor of 1000 facts keeps every bound at 100 or more for small files.
Domains domains(std::uint64_t bytes)
{
    std::uint64_t facts = std::max<std::uint64_t>(1000, bytes / bytesPerFact);
    return {static_cast<std::uint32_t>(facts / 10), static_cast<std::uint32_t>(facts / 8),
            static_cast<std::uint32_t>(facts / 10)};
}

std::vector<Predicate> predicates(std::uint64_t seed)
{
    // The seed is mixed so these draws are independent of the writer's stream, and
    // highCardinalityVocabulary rebuilds the same predicates for the same seed.
    Rng r{seed ^ 0x41c4a1ULL};
    std::vector<Predicate> ps;
    ps.push_back({"link", 2, {Kind::label, Kind::label}, 0});
    ps.push_back({"weight", 2, {Kind::label, Kind::number}, 3000});
    ps.push_back({"owner", 2, {Kind::label, Kind::tag}, 3000});
    ps.push_back({"item", 1, {Kind::tag}, 2000});
    ps.push_back({"val", 1, {Kind::number}, 3000});
    // 11000 is the sum of the four fixed weights after link (3000 + 3000 + 2000 + 3000), which
    // link's weight is measured against.
    double total = 11000;
    for (int i = static_cast<int>(ps.size()); i < predicateCount; ++i) {
        Predicate p;
        p.name = std::string(stems[i % std::size(stems)]) + std::to_string(i / std::size(stems));
        std::uint32_t a = below(r, 20);
        // Of the draws 0 to 19, ten give arity 1, six arity 2, two arity 3 and two arity 4, so no
        // predicate here has arity 0 and every fact carries parentheses.
        p.arity = a < 10 ? 1 : a < 16 ? 2 : a < 18 ? 3 : 4;
        for (int k = 0; k < p.arity; ++k) {
            std::uint32_t roll = below(r, 10);
            // Of ten draws, four give label, three tag, two number and one word.
            p.kinds[static_cast<std::size_t>(k)] = roll < 4 ? Kind::label : roll < 7 ? Kind::tag
                                                 : roll < 9 ? Kind::number : Kind::word;
        }
        // The weights fall gently: at i = 5 it is 6000 / 2^0.9, about 3215.
        p.weight = 6000 / std::pow(i - 3, 0.9);
        total += p.weight;
        ps.push_back(std::move(p));
    }
    // With link = total × 0.4 / 0.6, link / (link + total) is 0.4: a total of 30000 gives link
    // 20000 out of 50000.
    ps[0].weight = total * 0.4 / 0.6; // link: 40% of the facts
    return ps;
}

void appendArgument(std::string& s, Kind kind, Rng& r, const Domains& d)
{
    switch (kind) {
    case Kind::label:
        s.push_back('d');
        appendNumber(s, below(r, d.labels));
        break;
    case Kind::tag:
        s.append(tagStems[below(r, std::size(tagStems))]);
        appendNumber(s, below(r, d.tags));
        break;
    case Kind::number:
        // The + 1 makes the range inclusive, 0 to d.numbers.
        appendNumber(s, below(r, d.numbers + 1));
        break;
    case Kind::word:
        s.append(words[below(r, std::size(words))]);
        break;
    }
}

} // namespace

ShapeInfo writeHighCardinality(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    const std::vector<Predicate> ps = predicates(seed);
    const std::vector<std::uint16_t> table = pickTable(ps);
    const Domains d = domains(bytes);
    Rng r{seed};
    // last holds the previous newly made fact; it is empty until the first one, so no repeat can
    // come first.
    std::string fact, last;
    std::uint64_t facts = 0, repeats = 0;
    put(out, "% facts with mostly distinct values, seed ");
    putNumber(out, seed);
    put(out, '\n');
    while (produced(out) < bytes) {
        // A repeat leaves last unchanged, so the same fact can be repeated several times in a row.
        if (!last.empty() && chance(r, 30)) {
            put(out, last); // a repeated fact, as joins in a grounder give
            ++repeats;
        } else {
            const Predicate& p = ps[table[below(r, 1u << 16)]];
            fact.assign(p.name);
            fact.push_back('(');
            for (int k = 0; k < p.arity; ++k) {
                if (k > 0)
                    fact.push_back(',');
                appendArgument(fact, p.kinds[static_cast<std::size_t>(k)], r, d);
            }
            fact.append(").\n");
            put(out, fact);
            // The swap moves the new fact into last without copying it; the stale text left in
            // fact is overwritten by the next assign.
            last.swap(fact);
        }
        ++facts;
    }
    ShapeInfo info;
    // The words come from the seed alone, so they match every file size made with that seed.
    info.words = highCardinalityVocabulary(seed);
    addMeta(info, "facts", facts);
    addMeta(info, "repeats", repeats);
    addMeta(info, "labels", d.labels);
    addMeta(info, "numbers", d.numbers);
    return info;
}

std::vector<std::string> highCardinalityVocabulary(std::uint64_t seed)
{
    const std::vector<Predicate> ps = predicates(seed);
    std::vector<std::string> w = {
        "Link[2]", "Node", "Node", "Node",
        "f", "Weight", "p", "Owner[2]", "Node", "Tag", "Tag",
        "Item", "Val",
        "Span[Val]..[Val]", "Level[1]..[10]", "Missing", "p", "Pending",
    };
    Rng r{seed ^ 0xdec1a7e5ULL};
    // It visits every second generated predicate, starting at the first one (index 5).
    for (std::size_t i = 5; i < ps.size(); i += 2) {
        const Predicate& p = ps[i];
        std::string name = p.name;
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        std::uint32_t roll = below(r, 10);
        if (roll == 0)
            w.push_back("p");
        else if (roll == 1 && p.arity >= 2)
            w.push_back("f");
        // Only a label first argument gets the "[1]" form with "Node", on rolls 6 to 9, four in
        // ten.
        if (roll >= 6 && p.kinds[0] == Kind::label) {
            w.push_back(name + "[1]");
            w.push_back("Node");
        } else {
            w.push_back(name);
        }
    }
    return w;
}
