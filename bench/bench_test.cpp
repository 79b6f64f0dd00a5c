// Tests of the benchmark harness: its output checks must reject what the
// programs must never write, and its generators must be reproducible and
// count what they write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "answers.h"
#include "checks.h"
#include "facts.h"
#include "sink.h"

namespace {

struct StructureCase {
    const char* name;
    std::string text;
    bool ok;
};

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
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    }
    CheckResult r = checkStructure(good);
    EXPECT_EQ(r.values, 7u);
    EXPECT_EQ(r.items, 11u);
}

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
    char path[] = "/tmp/bench_testXXXXXX";
    int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0);
    ::close(fd);
    Sink s = openSink(path);
    write(s);
    closeSink(s);
    std::string text = readFile(path);
    ::unlink(path);
    return text;
}

std::uint64_t count(const std::string& text, const std::string& what)
{
    std::uint64_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

TEST(Generators, FactsAreReproducibleAndCounted)
{
    FactStats a, b, c;
    std::string one = generate([&](Sink& s) { a = writeFacts(s, 400000, 7); });
    std::string two = generate([&](Sink& s) { b = writeFacts(s, 400000, 7); });
    std::string other = generate([&](Sink& s) { c = writeFacts(s, 400000, 8); });
    EXPECT_EQ(one, two);
    EXPECT_NE(one, other);
    EXPECT_GE(one.size(), 400000u);
    EXPECT_EQ(count(one, "\n"), a.facts + a.comments + 1);
    EXPECT_EQ(count(one, "\n%"), a.comments);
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
    EXPECT_EQ(count(text, " sel("), full.selected);
    EXPECT_EQ(count(text, "\nAnswer: "), full.sets);
    EXPECT_EQ(text.rfind("clasp version", 0), 0u);
    EXPECT_NE(text.find("\nSATISFIABLE\n\nModels"), std::string::npos);
    EXPECT_NEAR(static_cast<double>(full.selected) / static_cast<double>(full.atoms), 0.01, 0.003);

    EXPECT_EQ(count(query, "\n"), quiet.lines);
    ASSERT_FALSE(quiet.queryAtom.empty());
    std::string atom = quiet.queryAtom.substr(0, quiet.queryAtom.size() - 1);
    EXPECT_EQ(query.rfind("? " + atom + " ?\n" + atom + " ", 0), 0u);
    EXPECT_EQ(query.substr(query.size() - 13), "\nSATISFIABLE\n");
}

} // namespace
