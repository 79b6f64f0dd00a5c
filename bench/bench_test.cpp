// Tests of the benchmark harness: its output checks must reject what the
// programs must never write, and its generators must be reproducible and
// count what they write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "answer_shapes.h"
#include "answers.h"
#include "checks.h"
#include "facts.h"
#include "high_cardinality.h"
#include "measure.h"
#include "hostile_facts.h"
#include "label_facts.h"
#include "old_hash.h"
#include "sink.h"
#include "term_facts.h"

namespace {

// One input for checkStructure: a label for the trace, the text, and whether it must be accepted,
// which is read as an empty error.
struct StructureCase {
    const char* name;
    std::string text;
    bool ok;
};

// The text good holds every form at once: sets, maps with a trailing ";", a constant, a closed
// Partial block with its " { }" line, an empty set and a range. Each case fails on one broken
// rule.
TEST(CheckStructure, AcceptsOrderedFormsAndRejectsDisorder)
{
    const std::string good =
        "Data:\nEdge = {A,B; B,C}\nNode = {A; B; C}\nColor = {A->Red;B->Green;}\nMaxTime = 10\n"
        "Partial:\nReach = {A; B}\n { }\nData:\nEmpty = { }\nNum = {1..5}\n";
    const StructureCase cases[] = {
        {"all forms", good, true},
        {"prefixes first", "Data:\nP = {A; A,B; Ab}\nF = {A->B;A,B->C;}\n", true},
        {"numbers as text", "Data:\nN = {10; 2; 9}\n", true},
        {"set out of order", "Data:\nN = {2; 10}\n", false},
        {"duplicate tuple", "Data:\nP = {A; A}\n", false},
        {"map out of order", "Data:\nC = {B->Red;A->Green;}\n", false},
        {"no Data: first", "Edge = {A}\n", false},
        {"partial not closed", "Data:\nPartial:\nR = {A}\nData:\n", false},
        {"last line unended", "Data:\nP = {A}", false},
        {"not a value line", "Data:\nhello\n", false},
        {"unclosed set", "Data:\nP = {A; B\n", false},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckResult r = checkStructure(c.text);
        // Comparing emptiness with c.ok checks both directions: a good text must pass and a bad
        // one must fail. The error is printed so that a wrong rejection shows its cause.
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    }
    // The counts come from good alone: its seven value lines are Edge, Node, Color, MaxTime,
    // Reach, Empty and Num.
    CheckResult r = checkStructure(good);
    EXPECT_EQ(r.values, 7u);
    EXPECT_EQ(r.items, 11u);
}

// Elements compare one by one, so a word and the same word with a prime or
// a blank-holding string order by the element, not by the joined line; a
// string literal is one element whatever separators it holds.
TEST(CheckStructure, ReadsStringsWholeAndComparesElementByElement)
{
    // Cases where a string's inner ",", ";" or "->" must not split an element, and where a prime
    // or a longer string must sort after the shorter element it extends.
    const StructureCase cases[] = {
        {"prime after its prefix", "Data:\nP = {A,B; A',B}\n", true},
        {"prime before its prefix", "Data:\nP = {A',B; A,B}\n", false},
        {"strings with separators", "Data:\nN = {N1->\"a, b\";N1->\"a; c -> d\";N2->\"\";}\n", true},
        {"escaped quote", "Data:\nS = {\"a \\\" b\"; \"a\"}\n", true},
        {"strings out of order", "Data:\nS = {\"x\"; \"x y\"}\n", false},
        {"signed numbers and ranges", "Data:\nT = {-3; -3..5; 3}\nR = {-5..-1}\n", true},
        {"string constant", "Data:\nC = \"a b\"\n", true},
        {"unclosed string", "Data:\nS = {\"a; b}\n", false},
        {"two elements as a constant", "Data:\nC = A B\n", false},
        {"map tuple without ;", "Data:\nF = {A->B}\n", false},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckResult r = checkStructure(c.text);
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    }
}

// Each pair names a symbol and the number of tuples it must hold. F counts 2 even though its
// string holds a comma. E counts 0, so claiming 1 fails, and a name absent from the text fails
// too.
TEST(CheckStructure, CountsTheTuplesOfNamedSymbols)
{
    const std::string text = "Data:\nEdge = {A,B; B,C}\nF = {A->\"x, y\";B->C;}\nE = { }\n"
                             "Partial:\nR = {A}\n { }\nData:\n";
    using Counts = std::vector<std::pair<std::string, std::uint64_t>>;
    struct Case {
        const char* name;
        Counts counts;
        bool ok;
    } const cases[] = {
        {"all right", {{"Edge", 2}, {"F", 2}, {"E", 0}, {"R", 1}}, true},
        {"one too many", {{"Edge", 3}}, false},
        {"empty is not one", {{"E", 1}}, false},
        {"missing name", {{"Gone", 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckResult r = checkStructure(text, c.counts);
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    }
}

// In good, the blank line and the status line count as lines, giving 4 lines and 3 atoms. "selx"
// is another predicate and not an atom of "sel", so that text fails.
TEST(CheckListing, CountsLinesAtomsAndStatus)
{
    const std::string good = "sel(a,b). sel(c). \n\nsel. \nANSWER SET FOUND\n";
    struct Case {
        const char* name;
        std::string text;
        std::uint64_t lines, atoms;
        bool ok;
    } const cases[] = {
        {"good", good, 4, 3, true},
        {"a line missing", good, 5, 3, false},
        {"an atom missing", good, 4, 4, false},
        {"other predicate", "sel(a). selx(b). \nANSWER SET FOUND\n", 2, 1, false},
        {"trailing text", "sel(a). x\nANSWER SET FOUND\n", 2, 1, false},
        {"wrong status", "sel(a). \nINCONSISTENT\n", 2, 1, false},
        {"unended", "sel(a). \nANSWER SET FOUND", 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckResult r = checkListing(c.text, c.lines, c.atoms, "sel", "ANSWER SET FOUND");
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    }
}

// Generates into a temporary file and returns its bytes.
template <typename Write>
std::string generate(Write write)
{
    // mkstemp rewrites the XXXXXX in place, so the template must be a writable array and not a
    // literal.
    char path[] = "/tmp/bench_testXXXXXX";
    // The file is only created here and its descriptor closed at once. The sink opens it again by
    // path.
    int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0);
    ::close(fd);
    Sink s = openSink(path);
    write(s);
    closeSink(s);
    // The text is read back only after closeSink, so it holds everything the generator wrote.
    std::string text = readFile(path);
    ::unlink(path);
    return text;
}

// The search resumes one byte after each match, so overlapping matches count: "aaa" holds "aa"
// twice.
std::uint64_t count(const std::string& text, const std::string& what)
{
    std::uint64_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// Equal seeds must give equal bytes and another seed other bytes. The returned stats must agree
// with counts taken from the text itself.
TEST(Generators, FactsAreReproducibleAndCounted)
{
    FactStats a, b, c;
    std::string one = generate([&](Sink& s) { a = writeFacts(s, 400000, 7); });
    std::string two = generate([&](Sink& s) { b = writeFacts(s, 400000, 7); });
    std::string other = generate([&](Sink& s) { c = writeFacts(s, 400000, 8); });
    EXPECT_EQ(one, two);
    EXPECT_NE(one, other);
    EXPECT_GE(one.size(), 400000u);
    // One newline more than facts plus comments: every fact and every comment is one line, plus
    // one more line.
    EXPECT_EQ(count(one, "\n"), a.facts + a.comments + 1);
    // Counting "\n%" finds only comments that follow a line end, so this equality holds only if no
    // comment opens the file.
    EXPECT_EQ(count(one, "\n%"), a.comments);
    // About one fact in ten repeats an earlier one, within 0.08 to 0.12.
    EXPECT_NEAR(static_cast<double>(a.repeats) / static_cast<double>(a.facts), 0.1, 0.02);
    EXPECT_GT(count(one, "\nedge("), a.facts / 4);
    EXPECT_EQ(vocabulary(7), vocabulary(7));
}

TEST(Generators, AnswersAreCountedInBothFormats)
{
    AnswerStats full, quiet;
    std::string text = generate([&](Sink& s) { full = writeAnswers(s, 300000, 400, 3, false); });
    std::string query = generate([&](Sink& s) { quiet = writeAnswers(s, 300000, 400, 3, true); });
    EXPECT_EQ(count(text, "\n"), full.lines);
    // The leading blank matters. Selected atoms are drawn only after the shared base and are
    // always written after a blank, so " sel(" finds each of them once.
    EXPECT_EQ(count(text, " sel("), full.selected);
    EXPECT_EQ(count(text, "\nAnswer: "), full.sets);
    EXPECT_EQ(text.rfind("clasp version", 0), 0u);
    EXPECT_NE(text.find("\nSATISFIABLE\n\nModels"), std::string::npos);
    // Selected atoms make up 1% of all atoms, within 0.3 points, although they occur only among
    // the drawn three quarters.
    EXPECT_NEAR(static_cast<double>(full.selected) / static_cast<double>(full.atoms), 0.01, 0.003);

    EXPECT_EQ(count(query, "\n"), quiet.lines);
    ASSERT_FALSE(quiet.queryAtom.empty());
    // queryAtom carries the printed form's final ".", which the query line does not have.
    std::string atom = quiet.queryAtom.substr(0, quiet.queryAtom.size() - 1);
    // The query line is followed directly by the first model, and the first base atom is the atom
    // asked, so the file starts "? a ?\na ".
    EXPECT_EQ(query.rfind("? " + atom + " ?\n" + atom + " ", 0), 0u);
    // The last 13 bytes are "\n", "SATISFIABLE" and "\n". Query mode writes no statistics after
    // the status.
    EXPECT_EQ(query.substr(query.size() - 13), "\nSATISFIABLE\n");
}

// The lines of a text, without their line ends.
std::vector<std::string_view> lines(const std::string& text)
{
    // A final line end yields no empty last line, because the loop stops when pos reaches the
    // size. Blank lines inside the text come out as empty views.
    std::vector<std::string_view> out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// Returns the first value under key. A missing key records a failure and gives "", on which
// metaNumber's stoull throws invalid_argument.
std::string metaValue(const ShapeInfo& info, const std::string& key)
{
    for (const auto& [k, v] : info.meta)
        if (k == key)
            return v;
    ADD_FAILURE() << "no meta " << key;
    return "";
}

std::uint64_t metaNumber(const ShapeInfo& info, const std::string& key)
{
    return std::stoull(metaValue(info, key));
}

// The crafted texts start, under the old placement, in one window of 1024
// slots at every index size the flood covers, while texts drawn the same way
// without the search spread over the whole index.
TEST(Generators, CraftedTextsCollideUnderTheOldPlacement)
{
    // 13 bytes per fact: "p(", eight letters, ")." and the line end make 13, so 13 * 20000 bytes
    // must give exactly 20000 lines.
    ShapeInfo info;
    std::string text = generate([&](Sink& s) { info = writeCollidingFacts(s, 13 * 20000, 5); });
    std::vector<std::string_view> ls = lines(text);
    ASSERT_EQ(ls.size(), 20000u);
    EXPECT_EQ(metaNumber(info, "facts"), 20000u);
    std::set<std::string> texts;
    for (std::string_view l : ls) {
        ASSERT_EQ(l.size(), 12u);
        ASSERT_EQ(l.substr(0, 2), "p(");
        ASSERT_EQ(l.substr(10), ").");
        // The eight letters between "p(" and ")." with the first one upper-cased. This is the text
        // handed to the old hash, and the set shows whether any text repeats.
        std::string stored(l.substr(2, 8));
        stored[0] = static_cast<char>(stored[0] - 'a' + 'A');
        texts.insert(stored);
    }
    EXPECT_EQ(texts.size(), ls.size()) << "texts repeat";
    // At each index size from kWindowBits to kFloodBits bits, the key is masked to that size and
    // its low kWindowBits dropped, which leaves the window number. Every crafted text must share
    // one window.
    for (int bits = kWindowBits; bits <= kFloodBits; ++bits) {
        SCOPED_TRACE(bits);
        const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
        std::set<std::uint64_t> windows;
        for (const std::string& t : texts)
            windows.insert((oldMixKey(oldTextWord(t)) & mask) >> kWindowBits);
        EXPECT_EQ(windows.size(), 1u);
    }
    // Texts of the same form, not searched, spread over the index.
    Rng r{5};
    std::set<std::uint64_t> windows;
    for (int i = 0; i < 20000; ++i) {
        std::string t(8, 'A');
        for (char& c : t)
            c = static_cast<char>(&c == &t[0] ? 'A' + below(r, 26) : 'a' + below(r, 26));
        // At an 18-bit index these random texts must reach more than 200 windows.
        windows.insert((oldMixKey(oldTextWord(t)) & ((1u << 18) - 1)) >> kWindowBits);
    }
    EXPECT_GT(windows.size(), 200u);
}

// Most texts are distinct, and stay so as the file grows: distinct texts
// per fact are about the same at 1 MB and at 4 MB.
TEST(Generators, HighCardinalityFactsAreMostlyDistinct)
{
    std::map<std::string, std::uint64_t> arities;
    double perFact[2];
    std::uint64_t sizes[2] = {1000000, 4000000};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        ShapeInfo info;
        std::string text = generate([&](Sink& s) { info = writeHighCardinality(s, sizes[i], 11); });
        std::set<std::string_view> distinct;
        std::uint64_t facts = 0, link = 0;
        for (std::string_view l : lines(text)) {
            if (l.empty() || l[0] == '%')
                continue;
            ++facts;
            std::size_t open = l.find('(');
            ASSERT_NE(open, std::string_view::npos) << l;
            ASSERT_EQ(l.substr(l.size() - 2), ").");
            // Facts of link, which must be about 40% of all facts.
            link += l.substr(0, open) == "link";
            // The arguments lie between "(" and the final ").", which is size - open - 3 bytes.
            std::string_view args = l.substr(open + 1, l.size() - open - 3);
            int arity = 0;
            // Splits at every comma, with p <= size taking the last piece. For "a,b" the pieces
            // are "a" (p=0, comma=1) and "b" (p=2, comma clamped to 3), then p=4 ends the loop
            // with arity 2.
            for (std::size_t p = 0; p <= args.size(); ++arity) {
                std::size_t comma = std::min(args.find(',', p), args.size());
                distinct.insert(args.substr(p, comma - p));
                p = comma + 1;
            }
            ++arities[std::to_string(arity)];
        }
        EXPECT_EQ(facts, metaNumber(info, "facts"));
        EXPECT_NEAR(static_cast<double>(link) / static_cast<double>(facts), 0.4, 0.03);
        // Distinct argument texts per fact must lie between 0.35 and 0.6 at both sizes, and the
        // two ratios must be within 10% of each other.
        perFact[i] = static_cast<double>(distinct.size()) / static_cast<double>(facts);
        EXPECT_GT(perFact[i], 0.35);
        EXPECT_LT(perFact[i], 0.6);
    }
    EXPECT_NEAR(perFact[1] / perFact[0], 1.0, 0.1);
    for (const char* a : {"1", "2", "3", "4"})
        EXPECT_GT(arities[a], 1000u) << "arity " << a;
    // The words are sorted into "f", "p", ranges, bracketed words and bare words, and all five
    // kinds must occur.
    std::vector<std::string> w = highCardinalityVocabulary(11);
    std::set<std::string> kinds;
    for (const std::string& word : w)
        kinds.insert(word == "f" || word == "p" ? word
                     : word.find("..") != std::string::npos ? ".."
                     : word.find('[') != std::string::npos ? "[" : "bare");
    EXPECT_EQ(kinds, (std::set<std::string>{"f", "p", "..", "[", "bare"}));
}

// The labels shape: reproducible, two thirds of the facts in one relation,
// about one distinct text for every two facts at both sizes, and the
// declaration words name only predicates that the file holds.
TEST(Generators, LabelFactsHaveOneBigRelationAndManySmall)
{
    double perFact[2];
    std::uint64_t sizes[2] = {400000, 1600000};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        ShapeInfo info;
        std::string text = generate([&](Sink& s) { info = writeLabelFacts(s, sizes[i], 11); });
        // Generating again with the same size and seed must give the same bytes.
        EXPECT_EQ(text, generate([&](Sink& s) { writeLabelFacts(s, sizes[i], 11); }));
        std::set<std::string_view> distinct, names;
        std::uint64_t facts = 0, in = 0;
        for (std::string_view l : lines(text)) {
            if (l.empty() || l[0] == '%')
                continue;
            ++facts;
            std::size_t open = l.find('(');
            ASSERT_NE(open, std::string_view::npos) << l;
            ASSERT_EQ(l.substr(l.size() - 2), ").");
            names.insert(l.substr(0, open));
            in += l.substr(0, open) == "in";
            std::string_view args = l.substr(open + 1, l.size() - open - 3);
            for (std::size_t p = 0; p <= args.size();) {
                std::size_t comma = std::min(args.find(',', p), args.size());
                distinct.insert(args.substr(p, comma - p));
                p = comma + 1;
            }
        }
        EXPECT_EQ(facts, metaNumber(info, "facts"));
        // Two thirds of the facts belong to in, within 3 points.
        EXPECT_NEAR(static_cast<double>(in) / static_cast<double>(facts), 2.0 / 3, 0.03);
        EXPECT_GT(names.size(), 250u);
        perFact[i] = static_cast<double>(distinct.size()) / static_cast<double>(facts);
        EXPECT_GT(perFact[i], 0.4);
        EXPECT_LT(perFact[i], 0.6);
        // Each declaration word except the five fixed ones, with its first letter replaced by 'q',
        // must be a predicate name the file holds.
        for (const std::string& word : info.words) {
            if (word == "f" || word == "p" || word == "Label" || word == "Group" || word == "In[2]")
                continue;
            std::string name = word;
            name[0] = 'q';
            EXPECT_TRUE(names.count(name)) << word;
        }
    }
    EXPECT_NEAR(perFact[1] / perFact[0], 1.0, 0.1);
}

// Whether the fact line holds a "(" inside its argument list, outside
// strings: the facts the converter drops.
bool compoundFact(std::string_view l)
{
    // Inside a string, a backslash skips the next byte, so an escaped quote does not close it.
    // Only a "(" outside strings makes the fact compound.
    std::size_t open = l.find('(');
    if (open == std::string_view::npos)
        return false;
    bool quoted = false;
    for (std::size_t i = open + 1; i < l.size(); ++i) {
        if (quoted && l[i] == '\\')
            ++i;
        else if (l[i] == '"')
            quoted = !quoted;
        else if (!quoted && l[i] == '(')
            return true;
    }
    return false;
}

TEST(Generators, TermFactsHoldEveryKindOfTermAndCountTheDropped)
{
    ShapeInfo info;
    std::string text = generate([&](Sink& s) { info = writeTermFacts(s, 1000000, 3); });
    std::uint64_t compound = 0, facts = 0;
    std::string first;
    std::set<std::string_view> temp, rain;
    std::map<std::string, int> seen;
    for (std::string_view l : lines(text)) {
        // Empty, comment and directive lines are tallied under their first byte ("" for an empty
        // line) and are not facts.
        if (l.empty() || l[0] == '%' || l[0] == '#') {
            ++seen[std::string(l.substr(0, 1))];
            continue;
        }
        ++facts;
        ASSERT_EQ(l.back(), '.') << l;
        // The post-increment is 0 only for the first compound fact, which is kept without its
        // final "." for the warning.
        if (compoundFact(l) && compound++ == 0)
            first = l.substr(0, l.size() - 1);
        if (l.rfind("temp(", 0) == 0)
            temp.insert(l);
        if (l.rfind("-rain(", 0) == 0)
            rain.insert(l);
        // Markers of each kind of term: negative arguments, escapes, primes, #inf/#sup, negative
        // range ends, nested parentheses and blanks in strings. Each must occur at least once.
        for (const char* what : {"(-", ",-", "\\\"", "\\\\", "p'(", "''", "#inf", "#sup", "..-", "((", "\" "})
            if (l.find(what) != std::string_view::npos)
                ++seen[what];
        if (l.find('(') == std::string_view::npos)
            ++seen["bare"];
    }
    EXPECT_EQ(facts, metaNumber(info, "facts"));
    EXPECT_EQ(compound, metaNumber(info, "compound"));
    EXPECT_GT(compound, facts / 50);
    EXPECT_EQ(info.expectedStderr, compoundWarning(compound, first));
    EXPECT_EQ(info.expectedStderr.rfind("factconv: " + std::to_string(compound) + " facts with compound", 0), 0u);
    const std::string expect = metaValue(info, "expect");
    // Temp and -Rain are counted over distinct lines, since the sets drop repeats. The expect meta
    // must name these counts.
    EXPECT_NE(expect.find("Temp=" + std::to_string(temp.size()) + ","), std::string::npos) << expect;
    EXPECT_NE(expect.find("-Rain=" + std::to_string(rain.size()) + ","), std::string::npos) << expect;
    for (const char* what : {"%", "#", "(-", ",-", "\\\"", "\\\\", "p'(", "''", "#inf", "#sup", "..-", "((", "\" ", "bare"})
        EXPECT_GT(seen[what], 0) << what;
}

// One fact uses ": " and more use ", the first: ". A tab in the fact is printed as a blank, and a
// fact over 80 bytes is cut to 80 followed by "...".
TEST(Generators, CompoundWarningFollowsTheRule)
{
    EXPECT_EQ(compoundWarning(1, "p(f(a),b)"), "factconv: 1 fact with compound arguments skipped: p(f(a),b)\n");
    EXPECT_EQ(compoundWarning(3, "-p((1,\"a\tb\"))"),
              "factconv: 3 facts with compound arguments skipped, the first: -p((1,\"a b\"))\n");
    std::string longFact = "p(f(" + std::string(100, 'x') + "))";
    EXPECT_EQ(compoundWarning(2, longFact),
              "factconv: 2 facts with compound arguments skipped, the first: " + longFact.substr(0, 80) + "...\n");
}

TEST(Generators, HostileFactsGrowWithTheirSize)
{
    ShapeInfo info;
    std::string text = generate([&](Sink& s) { info = writeNewPredicates(s, 100000, 1); });
    std::vector<std::string_view> ls = lines(text);
    std::set<std::string_view> names;
    for (std::string_view l : ls)
        names.insert(l.substr(0, l.find('(')));
    // Every line defines a different predicate, and the words list one name per 64 facts, rounded
    // up, with the second word "P64".
    EXPECT_EQ(names.size(), ls.size());
    EXPECT_EQ(metaNumber(info, "facts"), ls.size());
    EXPECT_EQ(info.words.size(), (ls.size() + 63) / 64);
    EXPECT_EQ(info.words[1], "P64");

    text = generate([&](Sink& s) { info = writeTypedFacts(s, 120000, 1); });
    // 120000 bytes give 10000 lines, with 10002 words, the first "P[10000]" and the last "Q".
    EXPECT_EQ(lines(text).size(), 10000u);
    ASSERT_EQ(info.words.size(), 10002u);
    EXPECT_EQ(info.words.front(), "P[10000]");
    EXPECT_EQ(info.words.back(), "Q");

    text = generate([&](Sink& s) { info = writeRangeFacts(s, 200000, 1); });
    EXPECT_EQ(info.words.size(), lines(text).size() / 20);
    EXPECT_EQ(info.words.front(), "R1[Big]..[Big]");

    text = generate([&](Sink& s) { info = writeLongFacts(s, 300000, 1); });
    for (std::string_view l : lines(text)) {
        std::size_t args = 1, longest = 0, run = 0;
        // Skips the first four bytes and the last two of each line. Arguments number 256 to 511,
        // and none is longer than two bytes.
        for (char c : l.substr(4, l.size() - 6)) {
            run = c == ',' ? 0 : run + 1;
            longest = std::max(longest, run);
            args += c == ',';
        }
        EXPECT_GE(args, 256u);
        EXPECT_LT(args, 512u);
        EXPECT_LE(longest, 2u);
    }

    text = generate([&](Sink& s) { info = writeHugeFact(s, 300000, 1); });
    ASSERT_EQ(lines(text).size(), 1u);
    EXPECT_TRUE(text.starts_with("huge(") && text.ends_with(").\n"));
    // The single fact lies within 3 bytes of the asked size.
    EXPECT_LE(text.size(), 300000u + 3);
    EXPECT_GE(text.size(), 300000u - 3);
    EXPECT_EQ(info.words, std::vector<std::string>{"Huge"});

    text = generate([&](Sink& s) { info = writePoolFact(s, 300000, 1); });
    ASSERT_EQ(lines(text).size(), 1u);
    EXPECT_TRUE(text.starts_with("pool(") && text.ends_with(").\n"));
    EXPECT_LE(text.size(), 300000u + 3);
    EXPECT_GE(text.size(), 300000u - 3);
    EXPECT_EQ(info.words, std::vector<std::string>{"Pool"});
    // After the 5 bytes of "pool(", only lower-case letters and ";" appear, up to the ")." three
    // bytes from the end.
    EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyz;", 5), text.size() - 3);

    text = generate([&](Sink& s) { info = writeLongName(s, 300000, 1); });
    EXPECT_EQ(text.size(), 300000u);
    // Everything is 'n' up to the last 8 bytes, which are ".\np(a).\n".
    EXPECT_EQ(text.find_first_not_of('n'), text.size() - 8);
    EXPECT_TRUE(text.ends_with(".\np(a).\n"));
}

// Splits a model line at the blanks outside strings and parentheses.
std::vector<std::string_view> atoms(std::string_view line)
{
    // The loop runs one step past the end, where i == size acts as a final blank that ends the
    // last atom.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        // Inside a string, a backslash skips the byte after it, so an escaped quote does not end
        // the string.
        if (i < line.size() && quoted) {
            if (line[i] == '\\')
                ++i;
            else if (line[i] == '"')
                quoted = false;
        } else if (i < line.size() && line[i] != ' ') {
            // A quote opens a string. Parentheses outside strings move the depth.
            quoted = line[i] == '"';
            depth += line[i] == '(' ? 1 : line[i] == ')' ? -1 : 0;
        } else if (depth == 0) {
            if (i > start)
                out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// The number of top-level arguments of an atom as printed.
std::size_t arity(std::string_view atom)
{
    // One more than the commas at depth 1. For "at(pos(1,-2),t3)" the comma inside pos lies at
    // depth 2, so the result is 2.
    std::size_t open = atom.find('(');
    if (open == std::string_view::npos)
        return 0;
    std::size_t n = 1;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open; i < atom.size(); ++i) {
        char c = atom[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            n += depth == 1 && c == ',';
        }
    }
    return n;
}

// The report of a quiet solver output, from the models' text: an atom is
// listed when its name is a field of the filter, or name/N with its arity.
std::string reference(const std::string& text, const std::string& filter)
{
    // Splitting at every comma: "temp,-rain,name/1" gives the fields temp, -rain and name/1.
    std::set<std::string> fields;
    for (std::size_t p = 0; p <= filter.size();) {
        std::size_t comma = std::min(filter.find(',', p), filter.size());
        fields.insert(filter.substr(p, comma - p));
        p = comma + 1;
    }
    std::string report;
    for (std::string_view l : lines(text)) {
        // The status line reports as "ANSWER SET FOUND" and lists no atoms.
        if (l == "SATISFIABLE") {
            report.append("ANSWER SET FOUND\n");
            continue;
        }
        for (std::string_view a : atoms(l)) {
            // The name is all text before the first "(", so "-rain(oslo)" gives "-rain".
            // "at(pos(1,2),t3)" has arity 2 and matches "at/2", while "at(-5)" has arity 1 and
            // does not.
            std::string name(a.substr(0, a.find('(')));
            if (fields.count(name) != 0 || fields.count(name + "/" + std::to_string(arity(a))) != 0)
                report.append(a).append(". ");
        }
        // Every model line gives one report line, even when it lists no atom.
        report.push_back('\n');
    }
    return report;
}

TEST(Generators, AnswerShapesKnowTheirReport)
{
    struct Case {
        const char* name;
        // Each generator must match the report that reference rebuilds from its own text, and must
        // select a share of atoms within the case's bounds.
        ShapeInfo (*write)(Sink&, std::uint64_t, std::uint64_t);
        double selectedLow, selectedHigh;
    } const cases[] = {
        {"a third selected", writeThirdSelected, 0.31, 0.36},
        {"terms", writeTermAnswers, 0.4, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeInfo info;
        std::string text = generate([&](Sink& s) { info = c.write(s, 1500000, 9); });
        std::string report = reference(text, metaValue(info, "filter"));
        Digest d;
        feed(d, report);
        EXPECT_EQ(digestText(d), metaValue(info, "report_digest"));
        EXPECT_EQ(d.bytes, metaNumber(info, "report_bytes"));
        std::uint64_t all = 0, selected = 0;
        for (std::string_view l : lines(text)) {
            if (l != "SATISFIABLE") {
                all += atoms(l).size();
                EXPECT_EQ(atoms(l).size(), 3000u);
            }
        }
        for (std::string_view l : lines(report))
            selected += atoms(l).size() - (l == "ANSWER SET FOUND" ? 3 : 0);
        EXPECT_EQ(all, metaNumber(info, "atoms"));
        EXPECT_EQ(selected, metaNumber(info, "selected"));
        double share = static_cast<double>(selected) / static_cast<double>(all);
        EXPECT_GT(share, c.selectedLow);
        EXPECT_LT(share, c.selectedHigh);
    }

    ShapeInfo info;
    std::string text = generate([&](Sink& s) { info = writeBigAtom(s, 100000, 9); });
    std::vector<std::string_view> ls = lines(text);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(atoms(ls[0]).size(), 1u);
    // 100000 bytes give bytes / 2 = 50000 one-letter arguments in one atom.
    EXPECT_EQ(arity(ls[0]), 50000u);
    // The kept size is the atom's line plus the "." of its printed form.
    EXPECT_EQ(metaNumber(info, "kept_bytes"), ls[0].size() + 1);
    Digest d;
    feed(d, reference(text, "p"));
    EXPECT_EQ(digestText(d), metaValue(info, "report_digest"));
}

TEST(Digests, PiecesAndFilesAgree)
{
    // Fed in pieces, including an empty one, the digest must equal the digest of the whole, and
    // the byte count must be 12.
    Digest whole, pieces;
    feed(whole, "p(a). q(b).\n");
    feed(pieces, "p(a). ");
    feed(pieces, "");
    feed(pieces, "q(b).\n");
    EXPECT_EQ(digestText(whole), digestText(pieces));
    EXPECT_EQ(whole.bytes, 12u);
    Digest other;
    feed(other, "p(a). q(c).\n");
    EXPECT_NE(digestText(whole), digestText(other));
    // A sink writes the bytes it is given unchanged.
    std::string text = generate([&](Sink& s) { put(s, "p(a). q(b).\n"); });
    EXPECT_EQ(text, "p(a). q(b).\n");
}

// The timer reads the command's own CPU time and status, and stops a
// command at the limit, which a hostile run of an earlier version needs.
TEST(Measure, ReadsCpuTimeStatusAndStopsAtTheLimit)
{
    // A busy shell loop must report its exit status 3, some CPU time, and a peak resident size
    // over 100 KB.
    Measurement busy = measure({"sh", "-c", "i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done; exit 3"}, 0);
    EXPECT_EQ(busy.status, 3);
    EXPECT_FALSE(busy.timedOut);
    EXPECT_GT(busy.user + busy.system, 0.001);
    EXPECT_GT(busy.maxRssKb, 100);

    // With a 0.2 s limit, sleep is stopped and reports 128 + 9, the status of a SIGKILL. It uses
    // almost no CPU.
    Measurement idle = measure({"sleep", "5"}, 0.2);
    EXPECT_TRUE(idle.timedOut);
    EXPECT_EQ(idle.status, 128 + 9);
    EXPECT_LT(idle.user + idle.system, 0.1);

    // A command that cannot be run reports status 127 and is not counted as timed out.
    Measurement missing = measure({"/nonexistent/command"}, 0);
    EXPECT_EQ(missing.status, 127);
    EXPECT_FALSE(missing.timedOut);
}

} // namespace
