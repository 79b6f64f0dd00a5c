// Fact files where long labels make most of the texts: as an export of
// group memberships gives them, one relation in(label,group) holds two
// thirds of the facts, and 300 small predicates of one to three arguments
// (labels, groups and a few words), of falling weights, hold the rest.
// Labels are drawn from a pool that grows with the file, so that the file
// holds about 0.5 distinct texts a fact at every size.
#include "label_facts.h"

#include <cmath>

#include "rng.h"

namespace {

constexpr int kSmallPredicates = 300;
constexpr std::uint64_t kBytesPerFact = 23;

const char* const kWords[] = {"on", "off", "new", "old", "hot", "cold"};

enum class Kind { label, group, word };

struct Predicate {
    std::string name;
    int arity = 0;
    Kind kinds[3] = {};
    double weight = 0;
};

std::vector<Predicate> predicates(std::uint64_t seed)
{
    Rng r{seed ^ 0x1abe15ULL};
    std::vector<Predicate> ps;
    double total = 0;
    for (int i = 0; i < kSmallPredicates; ++i) {
        Predicate p;
        p.name = std::string("q").append(std::to_string(i));
        p.arity = 1 + static_cast<int>(below(r, 3));
        for (int k = 0; k < p.arity; ++k) {
            std::uint32_t roll = below(r, 10);
            p.kinds[k] = roll < 6 ? Kind::label : roll < 8 ? Kind::group : Kind::word;
        }
        p.weight = 1 / std::pow(i + 1, 0.8);
        total += p.weight;
        ps.push_back(std::move(p));
    }
    Predicate in;
    in.name = "in";
    in.arity = 2;
    in.kinds[0] = Kind::label;
    in.kinds[1] = Kind::group;
    in.weight = 2 * total;  // two thirds of the facts
    ps.insert(ps.begin(), in);
    return ps;
}

void appendPadded(std::string& s, std::uint32_t n, int width)
{
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) < width)
        s.append(static_cast<std::size_t>(width) - digits.size(), '0');
    s.append(digits);
}

} // namespace

ShapeInfo writeLabelFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    const std::vector<Predicate> ps = predicates(seed);
    const std::vector<std::uint16_t> table = pickTable(ps);
    std::uint64_t expected = std::max<std::uint64_t>(1000, bytes / kBytesPerFact);
    // About 1.25 label draws a fact; a pool of 0.58 labels a fact leaves
    // some 0.5 distinct labels a fact drawn at least once.
    auto labels = static_cast<std::uint32_t>(expected * 58 / 100);
    auto groups = static_cast<std::uint32_t>(std::max<std::uint64_t>(10, expected / 1000));
    Rng r{seed};
    std::string fact;
    std::uint64_t facts = 0;
    put(out, "% group memberships with long labels, seed ");
    putNumber(out, seed);
    put(out, '\n');
    while (produced(out) < bytes) {
        const Predicate& p = ps[table[below(r, 1u << 16)]];
        fact.assign(p.name);
        fact.push_back('(');
        for (int k = 0; k < p.arity; ++k) {
            if (k > 0)
                fact.push_back(',');
            switch (p.kinds[k]) {
            case Kind::label:
                fact.append("lbl_");
                appendPadded(fact, below(r, labels), 7);
                break;
            case Kind::group:
                fact.push_back('g');
                appendPadded(fact, below(r, groups), 4);
                break;
            case Kind::word:
                fact.append(kWords[below(r, std::size(kWords))]);
                break;
            }
        }
        fact.append(").\n");
        put(out, fact);
        ++facts;
    }
    ShapeInfo info;
    // In with its types, every third small predicate, a partial one and a
    // function among them, and a range over the groups' sizes.
    info.words = {"In[2]", "Label", "Group", "Label", "Group"};
    for (int i = 0; i < kSmallPredicates; i += 3) {
        const Predicate& p = ps[static_cast<std::size_t>(i) + 1];
        std::string name = p.name;
        name[0] = 'Q';
        if (i % 30 == 3)
            info.words.push_back("p");
        if (i % 30 == 6 && p.arity >= 2)
            info.words.push_back("f");
        info.words.push_back(name);
    }
    addMeta(info, "facts", facts);
    addMeta(info, "labels", labels);
    addMeta(info, "groups", groups);
    return info;
}
