// Fact files as a grounder prints them in text mode, with every kind of term
// it prints: signed integers, classically negated atoms (-rain(rome).),
// primes (p'(x')), strings with blanks and escapes, atoms without arguments
// (q.), #inf and #sup, signed ranges, facts with compound arguments (nested
// terms and tuples, which the converter drops and counts), #show directives
// and comments. The generator counts what the converter must keep, so that
// the check can compare the distinct tuples of a few symbols.
#include "term_facts.h"

#include <set>

#include "rng.h"

namespace {

const char* const cities[] = {
    "berlin", "rome",  "paris",  "oslo",   "lima",  "quito", "cairo", "delhi",
    "tokyo",  "seoul", "dakar",  "accra",  "minsk", "riga",  "bern",  "kyiv",
    "sofia",  "lagos", "hanoi",  "perth",  "doha",  "baku",  "male",  "suva",
};

const char* const givenNames[] = {"Alice", "Bob", "Carol", "Dave", "Eve", "Mallory", "Trent", "Peggy"};
const char* const familyNames[] = {"Smith", "Jones", "de la Cruz", "O'Brien", "Nguyen", "Okafor"};

// Distinct tuples of the symbols whose counts the check compares, by the
// name the converter gives them.
struct Tracked {
    std::set<std::string> temp, rain, name, prime, degree;
};

void appendSigned(std::string& s, std::int64_t n)
{
    if (n < 0)
        s.push_back('-');
    appendNumber(s, static_cast<std::uint64_t>(n < 0 ? -n : n));
}

const char* city(Rng& r)
{
    return cities[below(r, std::size(cities))];
}

// A string literal with blanks, and now and then an escaped quote, an
// escaped backslash, an escaped line end, a comma or a parenthesis.
void appendString(std::string& s, Rng& r)
{
    s.push_back('"');
    s.append(givenNames[below(r, std::size(givenNames))]);
    switch (below(r, 8)) {
    case 0: s.append(" \\\"Al\\\""); break;
    case 1: s.append(" (jr.)"); break;
    case 2: s.append(", 2nd"); break;
    case 3: s.append("\\\\x"); break;
    case 4: s.append("\\n% not a comment"); break;
    default: break;
    }
    s.push_back(' ');
    s.append(familyNames[below(r, std::size(familyNames))]);
    s.push_back('"');
}

// One compound fact: a nested term or a tuple among the arguments.
void appendCompound(std::string& s, Rng& r)
{
    switch (below(r, 5)) {
    case 0:
        s.append("at(pos(");
        appendNumber(s, below(r, 50));
        s.push_back(',');
        appendSigned(s, static_cast<std::int64_t>(below(r, 50)) - 25);
        s.append("),t");
        appendNumber(s, below(r, 20));
        s.push_back(')');
        break;
    case 1:
        s.append("move((");
        appendNumber(s, below(r, 9));
        s.append(",a),())");
        break;
    case 2:
        s.append("-holds(f(g(\"x)\")),");
        appendNumber(s, below(r, 100));
        s.push_back(')');
        break;
    case 3:
        s.append("t((");
        s.append(city(r));
        s.append(",))");
        break;
    default:
        s.append("e(())");
        break;
    }
}

} // namespace

ShapeInfo writeTermFacts(Sink& out, std::uint64_t bytes, std::uint64_t seed)
{
    Rng r{seed ^ 0x7e4a5ULL};
    Tracked tracked;
    std::string fact, args;
    std::uint64_t facts = 0, compound = 0, negated = 0, strings = 0, bare = 0;
    std::string firstCompound;
    put(out, "% ground facts in the grounder's text form, seed ");
    putNumber(out, seed);
    put(out, "\n#const horizon=10.\n");
    while (produced(out) < bytes) {
        std::uint32_t roll = below(r, 1000);
        fact.clear();
        if (roll < 150) { // temp(City,Degree): signed integers
            args.assign(city(r));
            args.push_back(',');
            std::size_t degreeAt = args.size();
            appendSigned(args, static_cast<std::int64_t>(below(r, 86)) - 40);
            tracked.temp.insert(args);
            tracked.degree.insert(args.substr(degreeAt));
            fact.append("temp(").append(args).push_back(')');
        } else if (roll < 250) { // classical negation
            args.assign(city(r));
            tracked.rain.insert(args);
            fact.append("-rain(").append(args).push_back(')');
            ++negated;
        } else if (roll < 400) { // dist(City,City,Signed): many values
            fact.append("dist(").append(city(r)).push_back(',');
            fact.append(city(r)).push_back(',');
            appendSigned(fact, static_cast<std::int64_t>(below(r, 200001)) - 100000);
            fact.push_back(')');
        } else if (roll < 550) { // strings
            args.assign("n");
            appendNumber(args, below(r, 3000));
            args.push_back(',');
            appendString(args, r);
            tracked.name.insert(args);
            fact.append("name(").append(args).push_back(')');
            ++strings;
        } else if (roll < 600) { // primes
            args.assign("x");
            appendNumber(args, below(r, 40));
            args.append("',y");
            appendNumber(args, below(r, 5));
            args.append("''");
            tracked.prime.insert(args);
            fact.append("p'(").append(args).push_back(')');
        } else if (roll < 650) { // atoms without arguments
            static const char* const bareAtoms[] = {"q", "done", "ok'", "-q", "horizon_reached"};
            fact.append(bareAtoms[below(r, std::size(bareAtoms))]);
            ++bare;
        } else if (roll < 700) { // compound arguments: dropped by the converter
            appendCompound(fact, r);
            if (compound++ == 0)
                firstCompound = fact;
        } else if (roll < 730) { // #inf, #sup and signed ranges
            if (chance(r, 500)) {
                fact.append(chance(r, 500) ? "bound(#inf," : "bound(#sup,");
                appendSigned(fact, static_cast<std::int64_t>(below(r, 20)) - 10);
            } else {
                fact.append("lim(");
                std::int64_t lo = static_cast<std::int64_t>(below(r, 20)) - 10;
                appendSigned(fact, lo);
                fact.append("..");
                appendSigned(fact, lo + below(r, 15));
            }
            fact.push_back(')');
        } else if (roll < 740) { // a directive or a comment between facts
            if (chance(r, 500))
                put(out, "#show temp/2.\n#show -rain/1.\n");
            else
                put(out, "% at(pos(1,2)) and q. here are no facts\n");
            continue;
        } else { // id(Node,Number), plain
            fact.append("id(n");
            appendNumber(fact, below(r, 100000));
            fact.push_back(',');
            appendNumber(fact, below(r, 1000));
            fact.push_back(')');
        }
        fact.append(".\n");
        put(out, fact);
        ++facts;
    }
    put(out, "#show.\n#show name/2.\n#show p'/2.\n#show q/0.\n");

    ShapeInfo info;
    info.words = {
        "Temp[2]", "City", "Degree", "Degree", "Deg[Degree]..[Degree]",
        "-Rain", "Dist", "f", "Name", "P'", "Q", "-Q", "Done", "Ok'",
        "At", "Move", "Bound", "Lim", "Id[1]", "Node", "p", "City", "Node",
    };
    addMeta(info, "facts", facts);
    addMeta(info, "compound", compound);
    addMeta(info, "negated", negated);
    addMeta(info, "strings", strings);
    addMeta(info, "bare", bare);
    std::string expect = "Temp=" + std::to_string(tracked.temp.size())
        + ",-Rain=" + std::to_string(tracked.rain.size())
        + ",Name=" + std::to_string(tracked.name.size())
        + ",P'=" + std::to_string(tracked.prime.size())
        + ",Degree=" + std::to_string(tracked.degree.size())
        + ",At=0,Move=0";
    addMeta(info, "expect", expect);
    if (compound > 0)
        info.expectedStderr = compoundWarning(compound, firstCompound);
    return info;
}

std::string compoundWarning(std::uint64_t count, const std::string& first)
{
    std::string text;
    for (std::size_t i = 0; i < first.size() && i < 80; ++i) {
        unsigned char c = static_cast<unsigned char>(first[i]);
        text.push_back(c < 32 || c == 127 ? ' ' : first[i]);
    }
    if (first.size() > 80)
        text.append("...");
    if (count == 1)
        return "factconv: 1 fact with compound arguments skipped: " + text + "\n";
    return "factconv: " + std::to_string(count) + " facts with compound arguments skipped, the first: "
        + text + "\n";
}
