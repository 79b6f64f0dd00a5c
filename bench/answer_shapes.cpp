// Solver output in the quiet form (one model a line, then the status line),
// with the exact report that the filter must give, kept as a digest: a third
// of the atoms selected; atoms with every kind of term a solver prints; and
// one huge atom that must be kept whole.
#include "answer_shapes.h"

#include "checks.h"
#include "rng.h"

namespace {

struct Shape {
    const char* name;
    int arity;
};

// The first five are the ones the filter names.
const Shape plainShapes[] = {
    {"holds", 2}, {"at", 3},   {"on", 2},     {"free", 1},  {"goal", 0},
    {"move", 3},  {"edge", 2}, {"node", 1},   {"assign", 2}, {"cost", 1},
    {"time", 1},  {"path", 2}, {"visit", 2},  {"color", 2}, {"done", 0},
    {"reach", 1}, {"occ", 3},  {"step", 1},   {"wall", 2},  {"open", 1},
};
constexpr std::uint32_t selectedShapes = 5;
constexpr std::uint32_t selectedPerMille = 333;

void appendPlainAtom(std::string& s, const Shape& sh, Rng& r)
{
    s.append(sh.name);
    if (sh.arity == 0)
        return;
    s.push_back('(');
    for (int k = 0; k < sh.arity; ++k) {
        if (k > 0)
            s.push_back(',');
        switch (below(r, 4)) {
        case 0: s.push_back('t'); appendNumber(s, below(r, 64)); break;
        case 1: appendNumber(s, below(r, 100)); break;
        default: s.push_back('n'); appendNumber(s, below(r, 5000)); break;
        }
    }
    s.push_back(')');
}

// Appends one atom to the model line and, when the filter selects it, its
// printed form to the report line.
using AtomMaker = void (*)(std::string& line, std::string& report, Rng& r, std::uint64_t& selected);

void plainAtom(std::string& line, std::string& report, Rng& r, std::uint64_t& selected)
{
    bool pick = below(r, 1000) < selectedPerMille;
    const Shape& sh = pick ? plainShapes[below(r, selectedShapes)]
                           : plainShapes[selectedShapes + below(r, std::size(plainShapes) - selectedShapes)];
    std::size_t start = line.size();
    appendPlainAtom(line, sh, r);
    if (pick) {
        report.append(line, start, std::string::npos).append(". ");
        ++selected;
    }
}

const char* const cities[] = {"berlin", "rome", "paris", "oslo", "lima", "quito", "cairo", "delhi"};

void appendSigned(std::string& s, std::int64_t n)
{
    if (n < 0)
        s.push_back('-');
    appendNumber(s, static_cast<std::uint64_t>(n < 0 ? -n : n));
}

void appendString(std::string& s, Rng& r)
{
    static const char* const texts[] = {
        "\"Alice Smith\"", "\"Bob \\\"B\\\" Jones\"", "\"a, b (c)\"", "\"back\\\\slash\"",
        "\"two\\nlines\"", "\"jr. x\"", "\"\"", "\"% 100\"",
    };
    s.append(texts[below(r, std::size(texts))]);
}

// Atoms of the shapes a solver prints for programs with terms. The filter
// "temp,-rain,name/1,at/2,p'" selects about half: a classically
// negated name, a name at one arity only, and a name with a prime.
void termAtom(std::string& line, std::string& report, Rng& r, std::uint64_t& selected)
{
    std::size_t start = line.size();
    bool pick = false;
    switch (below(r, 12)) {
    case 0: case 1:
        line.append("temp(").append(cities[below(r, std::size(cities))]).push_back(',');
        appendSigned(line, static_cast<std::int64_t>(below(r, 80)) - 40);
        line.push_back(')');
        pick = true;
        break;
    case 2:
        line.append("-rain(").append(cities[below(r, std::size(cities))]).push_back(')');
        pick = true;
        break;
    case 3:
        line.append("rain(").append(cities[below(r, std::size(cities))]).push_back(')');
        break;
    case 4:
        line.append("name(");
        appendString(line, r);
        line.push_back(')');
        pick = true;
        break;
    case 5:
        line.append("name(n");
        appendNumber(line, below(r, 500));
        line.push_back(',');
        appendString(line, r);
        line.push_back(')');
        break;
    case 6:
        line.append("at(pos(");
        appendNumber(line, below(r, 30));
        line.push_back(',');
        appendSigned(line, static_cast<std::int64_t>(below(r, 30)) - 15);
        line.append("),t");
        appendNumber(line, below(r, 20));
        line.push_back(')');
        pick = true;
        break;
    case 7:
        line.append("at(");
        appendSigned(line, -static_cast<std::int64_t>(below(r, 100)));
        line.push_back(')');
        break;
    case 8:
        line.append("move((");
        appendNumber(line, below(r, 9));
        line.append(",a),(),(");
        appendSigned(line, static_cast<std::int64_t>(below(r, 9)) - 4);
        line.append(",))");
        break;
    case 9:
        line.append("p'(x");
        appendNumber(line, below(r, 40));
        line.append("')");
        pick = true;
        break;
    case 10:
        line.append(chance(r, 500) ? "val(#inf)" : "holds(f(g(-1)),\"s t\",-a)");
        break;
    default:
        line.append("-node(n");
        appendNumber(line, below(r, 5000));
        line.push_back(')');
        break;
    }
    if (pick) {
        report.append(line, start, std::string::npos).append(". ");
        ++selected;
    }
}

// Models of `atoms` atoms until about `bytes` bytes: the first quarter of
// every model is the same (the instance's facts), the rest drawn anew.
ShapeInfo writeModels(Sink& out, std::uint64_t bytes, std::uint32_t atoms, std::uint64_t seed,
                      AtomMaker make, const char* filter)
{
    Rng r{seed};
    const std::uint32_t shared = std::max<std::uint32_t>(1, atoms / 4);
    std::uint64_t selected = 0, sets = 0, sharedSelected = 0;
    std::string base, baseReport, line, report;
    for (std::uint32_t i = 0; i < shared; ++i) {
        if (i > 0)
            base.push_back(' ');
        make(base, baseReport, r, sharedSelected);
    }
    Digest expected;
    while (produced(out) < bytes || sets == 0) {
        line.assign(base);
        report.assign(baseReport);
        for (std::uint32_t i = shared; i < atoms; ++i) {
            line.push_back(' ');
            make(line, report, r, selected);
        }
        line.push_back('\n');
        report.push_back('\n');
        put(out, line);
        feed(expected, report);
        selected += sharedSelected;
        ++sets;
    }
    put(out, "SATISFIABLE\n");
    feed(expected, "ANSWER SET FOUND\n");
    ShapeInfo info;
    addMeta(info, "sets", sets);
    addMeta(info, "atoms", sets * atoms);
    addMeta(info, "selected", selected);
    addMeta(info, "filter", filter);
    addMeta(info, "report_digest", digestText(expected));
    addMeta(info, "report_bytes", expected.bytes);
    return info;
}

} // namespace

ShapeInfo writeThirdSelected(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    return writeModels(out, bytes, 3000, seed, plainAtom, "holds,at,on,free,goal");
}

ShapeInfo writeTermAnswers(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    return writeModels(out, bytes, 3000, seed, termAtom, "temp,-rain,name/1,at/2,p'");
}

ShapeInfo writeBigAtom(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    Rng r{seed};
    const std::uint64_t arguments = std::max<std::uint64_t>(1, bytes / 2);
    Digest expected;
    std::string chunk;
    put(out, "p(");
    feed(expected, "p(");
    for (std::uint64_t i = 0; i < arguments; ++i) {
        if (i > 0)
            chunk.push_back(',');
        chunk.push_back(static_cast<char>('a' + below(r, 26)));
        if (chunk.size() >= 65536) {
            put(out, chunk);
            feed(expected, chunk);
            chunk.clear();
        }
    }
    chunk.append(")");
    put(out, chunk);
    feed(expected, chunk);
    const std::uint64_t kept = expected.bytes + 1; // the printed form ends with "."
    put(out, "\nSATISFIABLE\n");
    feed(expected, ". \nANSWER SET FOUND\n");
    ShapeInfo info;
    addMeta(info, "sets", 1);
    addMeta(info, "arguments", arguments);
    addMeta(info, "kept_bytes", kept);
    addMeta(info, "filter", "p");
    addMeta(info, "report_digest", digestText(expected));
    addMeta(info, "report_bytes", expected.bytes);
    return info;
}
