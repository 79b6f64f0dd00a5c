// Fact files: a few hundred predicates of arity 0 to 4 with skewed sizes (one
// big edge relation, a long tail of small ones), short names, integers, some
// integer ranges, comments and about one fact in ten repeated.
#include "facts.h"

#include <array>
#include <cmath>

#include "rng.h"

namespace {

enum class Kind { node, number, word, colour, range };

struct Predicate {
    std::string name;
    int arity = 0;
    std::array<Kind, 4> kinds{};
    double weight = 0;
};

constexpr int predicateCount = 300;

const char* const stems[] = {
    "holds", "at",    "cell", "value", "assign", "lit",  "clause", "var",
    "adj",   "in",    "cost", "succ",  "move",   "goal", "task",   "slot",
    "owns",  "link",  "pos",  "next",  "job",    "on",   "free",   "used",
};

const char* const words[] = {
    "a",     "b",    "c",     "d",    "alice", "bob",   "carol", "dave",
    "left",  "right", "up",   "down", "x1",    "x2",    "y1",    "y2",
    "start", "stop", "open",  "shut", "low",   "mid",   "high",  "none",
};

// Predicate kinds draw from below(r, 20): draw 0 gives range, 1 to 3 colour, 4 to 8 word, 9 to 13
// number, and the remaining six values node.
const char* const colours[] = {"red", "green", "blue", "yellow", "black", "white"};

Kind randomKind(Rng& r)
{
    switch (below(r, 20)) {
    case 0: return Kind::range;
    case 1: case 2: case 3: return Kind::colour;
    case 4: case 5: case 6: case 7: case 8: return Kind::word;
    case 9: case 10: case 11: case 12: case 13: return Kind::number;
    default: return Kind::node;
    }
}

// The cut points 2, 32, 67 and 90 split the draws 0 to 99 into 2 for arity 0, 30 for arity 1, 35
// for arity 2, 23 for arity 3 and 10 for arity 4.
int randomArity(Rng& r)
{
    std::uint32_t x = below(r, 100);
    return x < 2 ? 0 : x < 32 ? 1 : x < 67 ? 2 : x < 90 ? 3 : 4;
}

Predicate fixed(const char* name, int arity, std::array<Kind, 4> kinds, double weight)
{
    return Predicate{name, arity, kinds, weight};
}

// The predicates for a seed: a few fixed ones that the vocabulary refers to,
// then generated ones whose sizes fall off like a power law.
std::vector<Predicate> predicates(std::uint64_t seed)
{
    // Mixing the seed gives this stream its own draws, so vocabulary, which rebuilds the same
    // list, sees the same predicates as writeFacts for a given seed.
    Rng r{seed ^ 0x5eedf00dULL};
    std::vector<Predicate> ps;
    ps.push_back(fixed("edge", 2, {Kind::node, Kind::node}, 0));
    ps.push_back(fixed("color", 2, {Kind::node, Kind::colour}, 2000));
    ps.push_back(fixed("maxTime", 1, {Kind::number}, 1));
    ps.push_back(fixed("step", 1, {Kind::number}, 300));
    ps.push_back(fixed("num", 1, {Kind::range}, 100));
    ps.push_back(fixed("reach", 1, {Kind::node}, 5000));
    // Starting from 0, tail adds up the weights of the generated predicates and then of the fixed
    // ones after edge; edge's own weight is derived from that sum.
    double tail = 0;
    for (int i = static_cast<int>(ps.size()); i < predicateCount; ++i) {
        Predicate p;
        // Names stay unique because each index is used once: i = 30 gives stems[6] with 30 / 24 =
        // 1, so "clause1".
        p.name = std::string(stems[i % std::size(stems)]) + std::to_string(i / std::size(stems));
        p.arity = randomArity(r);
        for (int k = 0; k < p.arity; ++k)
            p.kinds[static_cast<std::size_t>(k)] = randomKind(r);
        // Zero-arity facts swallow the following atom into an argument list,
        // so keep them as rare as in real programs.
        p.weight = p.arity == 0 ? 5 : 1e5 / std::pow(i - 4, 1.1);
        // The generated weights start at i = 6 with 1e5 / 2^1.1, about 46650, and fall to about
        // 7940 at i = 14.
        tail += p.weight;
        ps.push_back(std::move(p));
    }
    // Edge gets 0.7 times the weight of all the others, so its share of the total is 0.7 / 1.7,
    // about 41%.
    for (std::size_t i = 1; i < 6; ++i)
        tail += ps[i].weight;
    ps[0].weight = tail * 0.7; // edge: about 40% of all facts
    return ps;
}


void appendArgument(std::string& s, Kind kind, Rng& r, std::uint32_t nodes)
{
    switch (kind) {
    case Kind::node:
        s.push_back('n');
        appendNumber(s, below(r, nodes));
        break;
    case Kind::number:
        appendNumber(s, chance(r, 50) ? below(r, 1000000) : below(r, 1000));
        break;
    case Kind::word:
        s.append(words[below(r, std::size(words))]);
        break;
    case Kind::colour:
        s.append(colours[below(r, std::size(colours))]);
        break;
    // The upper bound is always greater than the lower one: lo = 3 with a draw of 4 gives "3..8".
    case Kind::range: {
        std::uint32_t lo = below(r, 5);
        appendNumber(s, lo);
        s.append("..");
        appendNumber(s, lo + 1 + below(r, 10));
        break;
    }
    }
}

void makeFact(std::string& s, const Predicate& p, Rng& r, std::uint32_t nodes)
{
    // assign clears the previous fact, so one buffer serves every call; a zero-arity predicate
    // comes out as "name.\n" with no parentheses.
    s.assign(p.name);
    if (p.arity > 0) {
        s.push_back('(');
        for (int k = 0; k < p.arity; ++k) {
            if (k > 0)
                s.push_back(',');
            appendArgument(s, p.kinds[static_cast<std::size_t>(k)], r, nodes);
        }
        s.push_back(')');
    }
    s.append(".\n");
}

const char* const commentLines[] = {
    "% grounded facts follow\n",
    "% edge(x,y) means x reaches y in one step\n",
    "%  time(0..10) and color(n1,red). are examples, not facts\n",
    "%\n",
};

} // namespace

FactStats writeFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    const std::vector<Predicate> ps = predicates(seed);
    const std::vector<std::uint16_t> table = pickTable(ps);
    Rng r{seed};
    // About 18 bytes a fact; an eighth as many nodes as facts.
    const std::uint32_t nodes = static_cast<std::uint32_t>(std::max<std::uint64_t>(100, bytes / 150));
    // Ring of the last 4096 new facts, with recentCount counting every insertion; the modulo
    // overwrites the oldest slot, and min(recentCount, 4096) limits the repeat draw to filled
    // slots.
    std::vector<std::string> recent(4096);
    std::size_t recentCount = 0;
    std::string fact;
    FactStats st;
    put(out, "% facts for the benchmarks, seed ");
    putNumber(out, seed);
    put(out, '\n');
    // The size is checked only between runs and comments, so the file can end up to a run of facts
    // past `bytes`.
    while (produced(out) < bytes) {
        if (chance(r, 1)) {
            put(out, commentLines[below(r, std::size(commentLines))]);
            ++st.comments;
            continue;
        }
        const Predicate& p = ps[table[below(r, 1u << 16)]];
        // A run writes 1 to 12 facts of one predicate; a repeat inside the run may copy a recent
        // fact of any predicate.
        std::uint32_t run = 1 + below(r, 12);
        for (std::uint32_t i = 0; i < run; ++i) {
            if (recentCount > 0 && chance(r, 100)) {
                put(out, recent[below(r, static_cast<std::uint32_t>(std::min(recentCount, recent.size())))]);
                ++st.repeats;
            } else {
                makeFact(fact, p, r, nodes);
                put(out, fact);
                recent[recentCount++ % recent.size()] = fact;
            }
            ++st.facts;
        }
    }
    return st;
}

std::vector<std::string> vocabulary(std::uint64_t seed)
{
    const std::vector<Predicate> ps = predicates(seed);
    // These leading words name the fixed predicates and do not depend on the seed; only the
    // generated ones below vary with it.
    std::vector<std::string> w = {
        "Edge[2]", "Node", "Node", "Node",
        "f", "Color[2]", "Node", "Colour", "Colour",
        "f", "MaxTime", "p", "Reach", "Num",
        "Time[0]..[MaxTime]", "Span[Step]..[Step]", "Level[1]..[10]",
        "Missing", "p", "Pending",
    };
    // A stream of its own, so the rolls here do not change the predicates, and the same seed
    // always gives the same words whatever the file size.
    Rng r{seed ^ 0xdec1a7e5ULL};
    // It visits every third generated predicate, indices 6, 9 and so on up to 297, which makes 98
    // of them.
    for (std::size_t i = 6; i < ps.size(); i += 3) {
        const Predicate& p = ps[i];
        std::string name = p.name;
        // Stems all start with a lowercase letter, so shifting the first byte by 'A' - 'a'
        // capitalises it: "clause1" becomes "Clause1".
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        std::uint32_t roll = below(r, 10);
        if (roll == 0)
            w.push_back("p");
        else if (roll == 1 && p.arity >= 1)
            w.push_back("f");
        // Only a node first argument gets the "[1]" form followed by "Node", which is three rolls
        // in ten (7 to 9) among those predicates.
        if (roll >= 7 && p.arity >= 1 && p.kinds[0] == Kind::node) {
            w.push_back(name + "[1]");
            w.push_back("Node");
        } else {
            w.push_back(name);
        }
    }
    return w;
}
