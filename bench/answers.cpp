// Solver output: every model repeats a quarter of its atoms (the instance's
// facts, as real models do) and draws the rest at random; about 1% of all
// atoms belong to the predicate that the benchmark's filter selects.
#include "answers.h"

#include <vector>

#include "rng.h"

namespace {

struct Shape {
    const char* name;
    int arity;
};

const Shape shapes[] = {
    {"holds", 2}, {"at", 3},   {"move", 3},  {"on", 2},     {"free", 1},
    {"edge", 2},  {"node", 1}, {"assign", 2}, {"cost", 1},  {"time", 1},
    {"goal", 0},  {"path", 2}, {"visit", 2}, {"color", 2},  {"done", 0},
    {"reach", 1}, {"occ", 3},  {"step", 1},  {"wall", 2},   {"open", 1},
};


void appendArgument(std::string& s, Rng& r)
{
    switch (below(r, 4)) {
    case 0: s.push_back('t'); appendNumber(s, below(r, 64)); break;
    case 1: appendNumber(s, below(r, 100)); break;
    default: s.push_back('n'); appendNumber(s, below(r, 5000)); break;
    }
}

void appendAtom(std::string& s, const char* name, int arity, Rng& r)
{
    s.append(name);
    if (arity == 0)
        return;
    s.push_back('(');
    for (int k = 0; k < arity; ++k) {
        if (k > 0)
            s.push_back(',');
        appendArgument(s, r);
    }
    s.push_back(')');
}

// The atoms shared by every model, as one line fragment of `count` atoms.
std::string baseAtoms(std::uint32_t count, Rng& r, std::string& first)
{
    std::string s;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            s.push_back(' ');
        std::size_t start = s.size();
        const Shape& sh = shapes[i == 0 ? 0 : below(r, std::size(shapes))];
        appendAtom(s, sh.name, sh.arity, r);
        if (i == 0)
            first = s.substr(start);
    }
    return s;
}

// One model line: the shared atoms, then random ones.
void appendModel(std::string& line, const std::string& base, std::uint32_t count,
                 std::uint32_t selectPerMillion, Rng& r, AnswerStats& st)
{
    line.assign(base);
    for (std::uint32_t i = 0; i < count; ++i) {
        line.push_back(' ');
        if (below(r, 1000000) < selectPerMillion) {
            appendAtom(line, selectedName, 2, r);
            ++st.selected;
        } else {
            const Shape& sh = shapes[below(r, std::size(shapes))];
            appendAtom(line, sh.name, sh.arity, r);
        }
    }
    line.push_back('\n');
}

} // namespace

AnswerStats writeAnswers(Sink& out, std::uint64_t bytes, std::uint32_t atoms,
                         std::uint64_t seed, bool query)
{
    Rng r{seed};
    AnswerStats st;
    const std::uint32_t shared = std::max<std::uint32_t>(1, atoms / 4);
    const std::uint32_t drawn = atoms > shared ? atoms - shared : 0;
    // 1% of all atoms, all of them among the drawn ones.
    const std::uint32_t perMillion = drawn == 0 ? 0
        : static_cast<std::uint32_t>(10000ULL * atoms / drawn);
    std::string first;
    const std::string base = baseAtoms(shared, r, first);
    if (query) {
        st.queryAtom = first + ".";
        put(out, "? ");
        put(out, first);
        put(out, " ?\n");
    } else {
        put(out, "clasp version 3.3.5\nReading from stdin\nSolving...\n");
    }
    st.lines = query ? 1 : 3;
    std::string line;
    while (produced(out) < bytes || st.sets == 0) {
        ++st.sets;
        if (!query) {
            put(out, "Answer: ");
            putNumber(out, st.sets);
            put(out, '\n');
            ++st.lines;
        }
        appendModel(line, base, drawn, perMillion, r, st);
        put(out, line);
        ++st.lines;
        st.atoms += atoms;
    }
    put(out, "SATISFIABLE\n");
    ++st.lines;
    if (!query) {
        // The solver's statistics, which the reporter skips after the banner;
        // the input stays as earlier benchmark tables measured it.
        put(out, "\nModels       : ");
        putNumber(out, st.sets);
        put(out, "+\nCalls        : 1\nCPU Time     : 12.345s\n");
        st.lines += 4;
    }
    return st;
}
