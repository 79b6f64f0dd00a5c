// Memory of kept atoms: an atom far larger than a read block is held as its
// text, once per place that keeps it (the listing, the first answer set), so
// a run needs at most twice the kept bytes plus a constant. Each case runs
// in a child process whose address space is limited to that.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "byte_buffer.h"
#include "filter.h"
#include "limited_child.h"
#include "reference_report.h"
#include "run_program.h"

namespace {

// The size of the address space of this process now, from /proc.
size_t addressSpace() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long pages = 0;
    int got = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    return got == 1 ? pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Writes head, the atom big(a,a,...,a) of arguments one-letter arguments,
// then tail to fd, in pieces.
void writeBigAtom(int fd, const std::string& head, size_t arguments, const std::string& tail) {
    auto put = [fd](const std::string& text) { putAll(fd, text); };
    put(head + "big(a");
    std::string piece;
    for (int i = 0; i < 65536; ++i) piece += ",a";
    size_t left = arguments - 1;
    for (; left >= 65536; left -= 65536) put(piece);
    put(piece.substr(0, 2 * left) + ")" + tail);
}

struct MemoryCase {
    const char* name;
    std::string filter;
    std::string head;  // before the large atom
    std::string tail;  // after it
    int copies;        // how many places keep the atom
    size_t reportSize; // size of the whole report, the atom's printed forms included
};

// The child: input through a pipe from a writer process, the run under the
// address-space limit. Exits 0 when the report has the expected size, 3 when
// memory ran out, 4 when the report differs.
[[noreturn]] void runLimited(const MemoryCase& c, size_t arguments, size_t limit) {
    runPipedUnderLimit([&](int fd) { writeBigAtom(fd, c.head, arguments, c.tail); }, limit, [&](int fd) {
        FilterResult result = runAnswerFilter(fdReader(fd, kDefaultBlockSize), c.filter);
        return result.status == kExitOk && result.out.size == c.reportSize ? 0 : 4;
    });
}

TEST(Memory, LargeAtomHeldAtMostTwiceItsSize) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    const size_t arguments = 4'000'000;
    const size_t text = 4 + 2 * arguments;  // big( a ,a ... )
    // The program, its libraries, a read block and the scanner's buffer: the
    // same however large the atom is.
    const size_t constant = 48u << 20;
    const std::vector<MemoryCase> cases = {
        {"listed in a later answer set", "big", "a\nx ", " y\nSATISFIABLE\n", 1, 1 + text + 3 + 17},
        {"in the first answer set, with a query", "x", "? q ?\n", "\nSATISFIABLE\n", 1, 1},
        {"listed and in the first answer set", "big", "", "\nSATISFIABLE\n", 2, text + 3 + 17},
        {"selected at another arity", "big/1", "a\nx ", " y\nSATISFIABLE\n", 1, 1 + 1 + 17},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t limit = addressSpace() + 2 * c.copies * text + constant;
        EXPECT_EQ(childExitStatus([&] { runLimited(c, arguments, limit); }), 0)
            << "3: out of memory, 4: wrong report, -1: a crash";
    }
}

// The child: a buffer that asked for huge pages filled to from bytes, then,
// under an address-space limit of room bytes more, to to bytes. Exits 0 when
// it grew and holds its bytes, 3 when memory ran out with its bytes kept
// (expected when outOfMemory), 4 otherwise.
[[noreturn]] void growLimited(size_t from, size_t room, size_t to, bool outOfMemory) {
    ByteBuffer buffer;
    buffer.hugePages = true;
    std::string piece;
    for (int i = 0; i < 4093; ++i) piece += static_cast<char>('a' + i % 26);  // no power of two
    auto holds = [&] {
        for (size_t at = 0; at < buffer.size; at += piece.size()) {
            if (buffer.view().substr(at, piece.size()) != std::string_view(piece).substr(0, buffer.size - at)) return false;
        }
        return true;
    };
    while (buffer.size < from) append(buffer, piece);
    rlimit cap{addressSpace() + room, addressSpace() + room};
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(5);
    size_t before = buffer.size;
    try {
        while (buffer.size < to) append(buffer, piece);
    } catch (const std::bad_alloc&) {
        _exit(outOfMemory && buffer.size >= before && holds() ? 3 : 4);
    }
    _exit(!outOfMemory && holds() ? 0 : 4);
}

// A buffer on huge pages takes a new aligned range before it gives back the
// old one; where the address space has no room for both, it grows as it
// would on malloc (moved wherever there is room, or left on malloc), and
// where there is no room at all it runs out of memory as before, its bytes
// kept.
TEST(Memory, HugePageBufferGrowsUnderAnAddressSpaceLimit) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    constexpr size_t MiB = size_t{1} << 20;
    struct Case {
        const char* name;
        size_t from, room, to;
        bool outOfMemory;
    };
    const Case cases[] = {
        {"the first move onto a mapping, no room for it", 3 * MiB / 2, 4 * MiB, 3 * MiB, false},
        {"a mapping grown, no room for an aligned range", 24 * MiB, 40 * MiB, 40 * MiB, false},
        {"a mapping grown, no room at all", 24 * MiB, 8 * MiB, 40 * MiB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(childExitStatus([&] { growLimited(c.from, c.room, c.to, c.outOfMemory); }), c.outOfMemory ? 3 : 0)
            << "3: out of memory, 4: wrong bytes, -1: a crash";
    }
}

}  // namespace

namespace {

// One answer set of a million-model enumeration, and its listing line.
std::string model(int i) { return "p(" + std::to_string(i) + ",long_constant_of_the_model) q(" + std::to_string(i) + ")\n"; }
std::string line(int i) { return "p(" + std::to_string(i) + ",long_constant_of_the_model). \n"; }

// The child: a million models through a pipe, the report to path, the run
// under the address-space limit. Exits 0 when the run ended well, 3 when
// memory ran out.
[[noreturn]] void runMillion(bool stream, size_t limit, const std::string& path) {
    OutputSink sink;
    sink.fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (sink.fd < 0) _exit(5);
    auto writeModels = [](int fd) {
        std::string chunk;
        for (int i = 0; i < 1'000'000; ++i) {
            chunk += model(i);
            if (chunk.size() > 60'000 || i == 999'999) {
                putAll(fd, chunk);
                chunk.clear();
            }
        }
        putAll(fd, "SATISFIABLE\n");
    };
    runPipedUnderLimit(writeModels, limit, [&](int fd) {
        ReportOptions options;
        options.stream = stream;
        FilterResult result = runAnswerFilter(fdReader(fd, kDefaultBlockSize), "p", options, &sink);
        return result.status == kExitOk && writeOut(sink, result.out.view()) ? 0 : 4;
    });
}

// With --stream only the answer set being read is held: a report larger
// than the memory allowed is written whole, where the report held to the
// end runs out of memory.
TEST(Memory, StreamedListingOfAMillionModels) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    std::string expected;
    for (int i = 0; i < 1'000'000; ++i) expected += line(i);
    expected += "ANSWER SET FOUND\n";
    const size_t slack = 16u << 20;
    ASSERT_GT(expected.size(), 2 * slack);
    std::string dir = makeTempDir();
    std::string path = dir + "/report";
    for (bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "--stream" : "held to the end");
        size_t limit = addressSpace() + slack;
        EXPECT_EQ(childExitStatus([&] { runMillion(stream, limit, path); }), stream ? 0 : 3)
            << "3: out of memory, 4: failed run, -1: a crash";
        if (stream) {
            EXPECT_EQ(describeDifference(readFile(path), expected), "");
        }
    }
    unlink(path.c_str());
    rmdir(dir.c_str());
}

}  // namespace

namespace {

// Writes head, count copies of chunk, then tail to fd.
void writeRepeated(int fd, const std::string& head, const std::string& chunk, size_t count,
                   const std::string& tail) {
    putAll(fd, head);
    for (size_t i = 0; i < count; ++i) putAll(fd, chunk);
    putAll(fd, tail);
}

struct StringCase {
    const char* name;
    std::string head;   // up to and with the quote
    std::string chunk;  // the contents, repeated
    std::string tail;   // after them
    std::string report;
};

// The child: the input through a pipe, the run under the address-space
// limit. Exits 0 when the report is the expected one, 3 when memory ran
// out, 4 when the report differs.
[[noreturn]] void runLongString(const StringCase& c, size_t count, size_t limit) {
    runPipedUnderLimit([&](int fd) { writeRepeated(fd, c.head, c.chunk, count, c.tail); }, limit, [&](int fd) {
        FilterResult result = runAnswerFilter(fdReader(fd, kDefaultBlockSize), "q");
        return result.status == kExitOk && result.out.view() == c.report ? 0 : 4;
    });
}

// A quote in a later answer set that may open a string of 100 MiB: whether
// it does shows only at its end, yet what is held is the same however long
// it is. Its contents are atoms when it never closes (the selected ones
// listed), one word when it does. At a line's start they also decide what
// the line is, and on a line of the solver's full output nothing of them
// counts.
TEST(Memory, LongStringThatMayNotClose) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    const size_t count = 1600;
    std::string blanks;  // 64 KiB of unselected atoms
    while (blanks.size() < 65536) blanks += "a ";
    std::string selected = "q(7) \\\" " + blanks.substr(8);  // one listed atom and an escaped quote per chunk
    std::string listed;
    for (size_t i = 0; i < count; ++i) listed += "q(7). ";
    const std::string found = "\nANSWER SET FOUND\n";
    const std::vector<StringCase> cases = {
        {"never closes, nothing selected", "p\nx \"", blanks, "\nSATISFIABLE\n", "\n\nANSWER SET FOUND\n"},
        {"never closes, atoms selected", "p\nx \"", selected, "\nSATISFIABLE\n", "\n" + listed + found},
        {"closes at last", "p\nx \"", selected, "\" q\nSATISFIABLE\n", "\nq. " + found},
        {"between two atoms, never closes", "p\nq(1) a \"", selected, "\nSATISFIABLE\n", "\nq(1). " + listed + found},
        {"at the line start, never closes", "p\n\"", selected, "\nSATISFIABLE\n", "\n" + listed + found},
        {"at the line start, closes at last", "p\n\"", selected, "\" q\nSATISFIABLE\n", "\nq. " + found},
        {"at the line start, one long word", "p\n\"", std::string(65536, 'a'), "\nSATISFIABLE\n", "\n" + found},
        {"at the line start, blanks before the first atom", "p\n\"", std::string(65536, ' '),
         " q(1)\nSATISFIABLE\n", "\nq(1). " + found},
        {"at the line start of a skipped line", "clingo version 5\n\"", selected,
         "\nAnswer: 1\np\nSATISFIABLE\n", found},
    };
    const size_t constant = 48u << 20;
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t limit = addressSpace() + constant;
        EXPECT_EQ(childExitStatus([&] { runLongString(c, count, limit); }), 0)
            << "3: out of memory, 4: wrong report, -1: a crash";
    }
}

}  // namespace

namespace {

// The reading that keeps a long string's contents only as atoms must report
// what the plain reference does: strings that close or not, after a name
// (which a "(" in the contents would continue), after a complete term,
// inside parentheses, at the line start (where the contents' first token
// decides what the line is) and at the end of input, with escapes, line
// ends and errors in the contents, on lines that are the first answer set,
// a later one, or lines of the solver's full output or statistics. The
// padding makes each string longer than every field, and cross reads at
// every block size.
TEST(Memory, LongStringsAgreeWithTheReference) {
    auto repeated = [](const std::string& text, int count) {
        std::string all;
        for (int i = 0; i < count; ++i) all += text;
        return all;
    };
    std::string pad;
    while (pad.size() < 5000) pad += "a ";
    const std::string blanks(5000, ' ');
    const std::string longName(5000, 'q');
    struct Case {
        const char* name;
        std::string line;  // a line after the prefix, without its line end
    };
    const std::vector<Case> cases = {
        {"after a name, unclosed", "x \"" + pad + "q(1) b q"},
        {"after a name, closed", "x \"" + pad + "q(1) b\" q(4) q"},
        {"after a name, contents begin with (", "x \"(a) " + pad + "q(1)"},
        {"after a name, contents begin with blanks and (", "q \" \\\" (a) " + pad + "q(2)"},
        {"after a name, contents begin with a sign", "x \"-a -(1,2) " + pad + "q(5)"},
        {"after a name, contents begin with #inf", "x \"#inf " + pad + "q(5)"},
        {"after a name, contents begin with a lone #", "x \"#in (a) " + pad + "q(5)"},
        {"after a name, contents begin with )", "x \") " + pad + "q(5)"},
        {"after a term, unclosed with escaped quotes", "q(1) \"" + pad + "q(2) \\\" q(3) \\\\ q"},
        {"after a term, closed after an escaped backslash", "q(1) \"" + pad + "q(2) \\\\\" q(3)"},
        {"after a term, a backslash before the line end", "q(1) \"" + pad + "q(2) \\"},
        {"after a term, a syntax error in the contents", "q(1) \"" + pad + "q(2) ) q(3)"},
        {"after a term, a query mark in the contents", "q(1) \"" + pad + "q(2) ? q(3)"},
        {"after a term, an atom across the end", "q(1) \"" + pad + "q(" + pad.substr(0, 400) + ") q"},
        {"after a term, atoms that end at each read", "q(1) \"" + repeated("q(7)", 40) + pad + "q(8)"},
        {"inside parentheses", "q(a, \"" + pad + "b) q(3) q"},
        {"inside parentheses, after a name", "r(a \",b) q(3) " + pad + "q"},
        {"inside parentheses, closed", "q(a, \"" + pad + "b) q(3)\" ) q"},
        {"at the line start", "\"" + pad + "q(1) b q"},
        {"at the line start, closed", "\"" + pad + "q(1) b\" q(4) q"},
        {"at the line start, closed, then a name and (", "\"" + pad + "q(1) b\" q (4) q"},
        {"at the line start, blanks and escaped quotes first", "\" \\\" \\\\" + blanks + "q(1) " + pad + "q"},
        {"at the line start, only blanks", "\"" + blanks + "\\\" - # '"},
        {"at the line start, only blanks, closed", "\"" + blanks + "\" q(2)"},
        {"at the line start, contents begin with a sign", "\"-(1,2) -q(3) " + pad + "q(5)"},
        {"at the line start, contents begin with a lone sign", "\"- -" + blanks + "q(5) " + pad},
        {"at the line start, contents begin with #sup", "\"#sup(1) " + pad + "q(5)"},
        {"at the line start, contents begin with (", "\"(q,1) " + pad + "q(5)"},
        {"at the line start, contents begin with )", "\") " + pad + "q(5)"},
        {"at the line start, a long first word", "\"" + longName + " q(1) " + pad},
        {"at the line start, a long first word, closed", "\"" + longName + " q(1)\" q(2) " + pad},
        {"at the line start, a long first word alone", "\"" + longName},
        {"at the line start, a long first word and blanks", "\"" + longName + "   "},
        {"at the line start, a long negative first word", "\"-" + longName + " q(1) " + pad},
        {"at the line start, a long first word with arguments", "\"" + longName + "(1) q(2) " + pad},
        {"at the line start, a long first word, an escaped quote and (", "\"" + longName + "\\\"(1) q(2) " + pad},
        {"at the line start, a long first word and a negated tuple", "\"" + longName + " -(1) q(2) " + pad},
        {"at the line start, a long first word and version", "\"" + longName + " version 5 q(1)"},
        {"at the line start, a long first word and a colon", "\"" + longName + " \t: 1 q(2) " + pad},
        {"at the line start, a long first word and a late colon", "\"" + longName + " \\ : q(2) " + pad},
        {"at the line start, a name far from its (", "\"q" + blanks + "(1) " + pad},
        {"at the line start, contents make a query line", "\"" + blanks + "?q(1)?"},
        {"at the line start, contents make a query line, closed", "\"" + blanks + "?q(1)?\" q"},
        {"at the line start, contents make an information line", "\"" + blanks + "Answer: 1 " + pad},
        {"at the line start, contents make a cost line", "\"Optimization" + blanks + ": 7 -2 " + pad},
        {"at the line start, a colon far after the first word", "\"q(1)" + blanks + ": " + pad},
        {"a carriage return ends it", "x \"" + pad + "q(1)\r q(2)"},
        {"a selected name right before it", "q \"" + pad + "q(6)"},
    };
    struct Prefix {
        const char* name;
        const char* text;
        bool last = false;  // --last: every answer set is kept until the next
    };
    const std::vector<Prefix> prefixes = {
        {"a later answer set", "p\n"},
        {"a later answer set, --last", "p\n", true},
        {"the first answer set", ""},
        {"after a query line", "?q(1)?\np\n"},
        {"after UNKNOWN", "UNKNOWN\n"},
        {"full output, an answer set", "clingo version 5\nAnswer: 1\np\nAnswer: 2\n"},
        {"full output, a skipped line", "clingo version 5\nAnswer: 1\np\n"},
        {"statistics", "p\nSATISFIABLE\n\nModels : 1\n"},
    };
    const std::vector<const char*> allFilters = {"q", "q,abcdefghijklmnop", "x/0"};
    const std::vector<const char*> oneFilter = {"q"};
    for (const Case& c : cases) {
        for (const Prefix& prefix : prefixes) {
            // What stands before the line matters to a string at its start;
            // the other places are held after a plain answer set only, and
            // the other prefixes under one filter, to keep the test quick.
            bool first = &prefix == &prefixes.front();
            if (!first && c.line[0] != '"') continue;
            ReferenceOptions refOptions;
            refOptions.last = prefix.last;
            ReportOptions options;
            options.last = prefix.last;
            for (const char* filter : first ? allFilters : oneFilter) {
                for (const std::string& end : {std::string("\nSATISFIABLE\n"), std::string("\np\nSATISFIABLE\n"),
                                               std::string()}) {
                    SCOPED_TRACE(std::string(c.name) + ", " + prefix.name + ", filter " + filter +
                                 (end.empty() ? ", no line end" : ""));
                    std::string input = prefix.text + c.line + end;
                    ReferenceRun ref = referenceReport(input, filter, refOptions);
                    int status = ref.err.empty() ? kExitOk : kExitSyntaxError;
                    for (size_t blockSize : kBlockSizes) {
                        SCOPED_TRACE(blockSize);
                        FilterResult run = runAnswerFilter(input, filter, blockSize, options);
                        EXPECT_EQ(run.status, status);
                        EXPECT_EQ(run.out.view(), ref.out);
                        EXPECT_EQ(run.err, ref.err);
                    }
                }
            }
        }
    }
}

}  // namespace

namespace {

// The child: an answer set whose cost line has priorities levels of "123",
// through a pipe, the run under the address-space limit. Exits 0 when the
// report has the expected size, 3 when memory ran out, 4 otherwise.
[[noreturn]] void runLongCost(const ReportOptions& options, size_t priorities, size_t reportSize, size_t limit) {
    auto writeInput = [&](int fd) {
        std::string chunk;
        for (int i = 0; i < 16384; ++i) chunk += " 123";
        writeRepeated(fd, "p\nOptimization:", chunk, priorities / 16384, "\nSATISFIABLE\n");
    };
    runPipedUnderLimit(writeInput, limit, [&](int fd) {
        FilterResult result = runAnswerFilter(fdReader(fd, kDefaultBlockSize), "p", options);
        return result.status == kExitOk && result.out.size == reportSize ? 0 : 4;
    });
}

// A cost line of ten million priorities (40 MB) is passed without being
// held where nothing asks for costs, and held in no more than about twice
// its size where --optimal compares it or --costs writes it.
TEST(Memory, LongCostLine) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    const size_t priorities = 16384 * 610;
    const size_t line = 4 * priorities;
    const size_t plain = std::string_view("p. \nANSWER SET FOUND\n").size();
    const size_t withCost = plain + std::string_view("Optimization:\n").size() + line;
    struct Case {
        const char* name;
        ReportOptions options;
        size_t reportSize;
        size_t held;  // the bytes of the line that may be held
    };
    const Case cases[] = {
        {"no option reads costs", {}, plain, 0},
        {"--optimal", {.optimal = true}, plain, 2 * line},
        {"--costs", {.costs = true}, withCost, 2 * line},
        {"--optimal --costs", {.optimal = true, .costs = true}, withCost, 2 * line},
    };
    const size_t constant = 48u << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t limit = addressSpace() + constant + c.held;
        EXPECT_EQ(childExitStatus([&] { runLongCost(c.options, priorities, c.reportSize, limit); }), 0)
            << "3: out of memory, 4: wrong report, -1: a crash";
    }
}

}  // namespace
