// Whole conversions aimed at the places where the fast converter takes a
// short cut: names and texts that differ in one byte, texts followed by
// other bytes, lists large and alike enough for every level of the sort,
// and reads cut short by signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "convert.h"
#include "reference_convert.h"

namespace {

const size_t kBlockSizes[] = {1, 2, 7, 4093, kDefaultBlockSize};

void expectStructure(const std::string& facts, const std::vector<std::string>& words,
                     const std::string& structure) {
    for (size_t block : kBlockSizes) {
        SCOPED_TRACE("block size " + std::to_string(block));
        ConvertResult r = convertFacts(facts, words, block);
        EXPECT_EQ(r.status, kExitOk) << r.error;
        EXPECT_EQ(r.structure, structure);
    }
}

// Names met one after another that share their length and first letter, or
// all but one byte anywhere: each keeps its own tuples.
TEST(Convert, NamesThatNearlyMatch) {
    struct Case {
        const char* name;
        std::string facts;
        std::vector<std::string> words;
        std::string structure;
    };
    const Case cases[] = {
        {"same length and first letter", "ab(x). ac(y). ab(z).", {"Ab", "Ac"}, "Data:\nAb = {X; Z}\nAc = {Y}\n"},
        {"last byte differs", "edge1(a). edge2(b). edge1(c). edge2(d).", {"Edge1", "Edge2"},
         "Data:\nEdge1 = {A; C}\nEdge2 = {B; D}\n"},
        {"middle byte differs", "abcdefghijk(x). abcdefXhijk(y). abcdefghijk(z).", {"Abcdefghijk", "AbcdefXhijk"},
         "Data:\nAbcdefghijk = {X; Z}\nAbcdefXhijk = {Y}\n"},
        {"ninth and seventeenth byte differ", "aaaaaaaaaaaaaaaaa(x). aaaaaaaabaaaaaaaa(y). aaaaaaaaaaaaaaaab(z).",
         {"Aaaaaaaaaaaaaaaaa", "Aaaaaaaabaaaaaaaa", "Aaaaaaaaaaaaaaaab"},
         "Data:\nAaaaaaaaaaaaaaaaa = {X}\nAaaaaaaabaaaaaaaa = {Y}\nAaaaaaaaaaaaaaaab = {Z}\n"},
        {"a name and its prefix", "ab(x). a(y). abc(z). ab(w).", {"A", "Ab", "Abc"},
         "Data:\nA = {Y}\nAb = {W; X}\nAbc = {Z}\n"},
        {"negated and plain", "p(a). -p(b). p(c). -p(d).", {"P", "-P"}, "Data:\nP = {A; C}\n-P = {B; D}\n"},
        {"primed and plain", "p(a). p'(b). p(c). p''(d).", {"P", "P'", "P''"},
         "Data:\nP = {A; C}\nP' = {B}\nP'' = {D}\n"},
        {"capital or small first letter", "pa(a). Pa(b). pA(c).", {"Pa", "PA"}, "Data:\nPa = {A}\nPA = {C}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectStructure(c.facts, c.words, c.structure);
    }
    // More names than any cache of recent names holds, in turn and alike.
    std::string facts, structure = "Data:\n";
    std::vector<std::string> words;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) facts += std::string("n") + char('0' + i % 10) + std::to_string(i) + "(v" + char('0' + round) + "). ";
    }
    for (int i = 0; i < 300; ++i) {
        std::string name = std::string("N") + char('0' + i % 10) + std::to_string(i);
        words.push_back(name);
        structure += name + " = {V0; V1; V2}\n";
    }
    SCOPED_TRACE("300 names in turn");
    expectStructure(facts, words, structure);
}

// The same text several times with different bytes behind it, at every
// length from 0 to past 16, near the start, across a read boundary and at
// the end of the input: one element, not two; and texts that differ only in
// their last byte stay two.
TEST(Convert, TextsFollowedByOtherBytes) {
    const std::string letters = "abcdefghijklmnopqr";
    const char* const behind[] = {")", ",zzzzzzzzzzzzzzzzzzzz)", ", 1..5)", ",\"junk junk\")", ",\n%x\n)", ",'q)"};
    for (size_t length = 1; length <= 17; ++length) {
        std::string word = letters.substr(0, length);
        std::string stored = word;
        stored[0] = static_cast<char>(stored[0] - 32);
        std::string other = word;
        other.back() = 'z';
        std::string storedOther = other;
        storedOther[0] = static_cast<char>(storedOther[0] - 32);
        // U gathers the first arguments: each text once, in byte order.
        std::string domain = "U = {\"" + word + "\"; -" + stored + "; -" + stored + "'; " + stored + "; " + storedOther + "}\n";
        // Shifts near 4093 put the texts across the end of a 4093-byte read.
        std::vector<size_t> shifts;
        for (size_t shift = 0; shift < 9; ++shift) shifts.push_back(shift);
        for (size_t shift = 4093 - 3 * length - 12; shift < 4093; shift += 3) shifts.push_back(shift);
        for (size_t shift : shifts) {
            std::string facts(shift, ' ');
            for (const char* junk : behind) facts += "t(" + word + junk + ". ";
            facts += "t(" + other + "). t(\"" + word + "\"). t(\"" + word + "\", x). t(-" + word + "). t(-" + word + "',y).";
            // An empty tuple twice, and the text once more at the very end of the input.
            facts += " t(). t( \n). t(" + word + ")";
            SCOPED_TRACE("length " + std::to_string(length) + ", shift " + std::to_string(shift));
            ReferenceResult want = referenceConvert(facts, {"T[1]", "U", "U"});
            for (size_t block : kBlockSizes) {
                SCOPED_TRACE("block size " + std::to_string(block));
                ConvertResult got = convertFacts(facts, {"T[1]", "U", "U"}, block);
                EXPECT_EQ(got.structure, want.structure);
            }
            EXPECT_TRUE(want.structure.ends_with(domain)) << want.structure;
        }
    }
}

// Lists large enough that the sort deals them into buckets, and again each
// bucket, level after level: long shared prefixes of the texts, many pairs
// under one first element, longer tuples alike in their first elements.
TEST(Convert, LargeListsWithSharedPrefixes) {
    struct Shape {
        const char* name;
        size_t facts;
        std::string (*fact)(size_t i);
    };
    const Shape shapes[] = {
        {"pairs under one first element", 70000,
         [](size_t i) { return "p(a, item" + std::to_string(i * 7919 % 70000) + "). "; }},
        {"pairs under few first elements, long shared texts", 140000,
         [](size_t i) {
             return "p(k" + std::to_string(i % 3) + ", sharedprefixsharedprefix" + std::to_string(i * 104729 % 90000) + "). ";
         }},
        {"singles with shared prefixes", 100000,
         [](size_t i) { return "q(commonprefix_" + std::to_string(i * 31 % 99991) + "). "; }},
        {"triples alike in front", 60000,
         [](size_t i) {
             return "r(x, y" + std::to_string(i % 2) + ", zzzzzzzzzzzzzzzzzz" + std::to_string(i * 17 % 50000) + "). ";
         }},
        {"mixed arities", 40000,
         [](size_t i) {
             std::string n = std::to_string(i * 13 % 20000);
             return i % 3 == 0 ? "s(aaaaaaaaaaaa" + n + "). " : i % 3 == 1 ? "s(aaaaaaaaaaaa" + n + ", b). " : "s(). ";
         }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::string facts;
        for (size_t i = 0; i < shape.facts; ++i) facts += shape.fact(i);
        std::vector<std::string> words = {"P", "Q", "R", "S", "f", "P", "T[2]..[Q]"};
        ReferenceResult want = referenceConvert(facts, words);
        for (size_t block : {size_t{7}, kDefaultBlockSize}) {
            ConvertResult got = convertFacts(facts, words, block);
            EXPECT_EQ(got.structure, want.structure) << "block size " << block;
        }
    }
}

// The write end of a pipe that tells the test each signal the child took.
int signalTaken = -1;
void noteSignal(int) {
    int savedErrno = errno;
    if (write(signalTaken, "s", 1) != 1) _exit(13);
    errno = savedErrno;
}

// True while pid waits in a read(2) of descriptor fd, which only a
// signal or more input can end.
bool waitsInRead(pid_t pid, int fd) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string argument;
    return static_cast<bool>(call >> number >> argument) && number == SYS_read &&
           std::strtol(argument.c_str(), nullptr, 16) == fd;
}

// True once pid has ended (it is then a zombie until waited for).
bool hasEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t name = line.rfind(") ");
    return name == std::string::npos || line.compare(name + 2, 1, "Z") == 0;
}

// Polls until done() holds, for at most 20 s: a child that never gets
// there fails the test instead of hanging it.
template <typename Done>
bool waitFor(Done done) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        usleep(1000);
    }
    return false;
}

// A reader blocked on a pipe whose writer pauses, interrupted by a signal
// without SA_RESTART before every piece and twice before the first: the
// interrupted reads are retried and the facts come through whole. The test
// sends each signal only once the child waits in read(2), and writes on only
// once the handler has said it ran, so every signal interrupts a waiting
// read, however busy the machine. In a child process, so that the signals
// touch nothing else. The signal is one whose default is to be ignored: no
// handling of stopping signals that the program may install can take it
// over, and the child's own handler is what makes the read fail with EINTR.
TEST(Convert, ReadsInterruptedBySignals) {
    std::string facts, structure = "Data:\nP = {";
    for (int i = 0; i < 200; ++i) {
        facts += "p(a" + std::to_string(1000 + i) + "). ";
        structure += (i > 0 ? "; A" : "A") + std::to_string(1000 + i);
    }
    structure += "}\n";
    int fds[2], taken[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(pipe(taken), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[1]);
        close(taken[0]);
        signalTaken = taken[1];
        struct sigaction action {};
        action.sa_handler = noteSignal;
        action.sa_flags = 0;  // no SA_RESTART: a blocked read fails with EINTR
        sigaction(SIGWINCH, &action, nullptr);
        Declarations decl;
        readDeclarations({"P"}, decl);
        OutputBuffer out;
        std::string error;
        std::vector<std::string> warnings;
        int status = convertStream(fdReader(fds[0], 16), decl, out, error, warnings);
        if (status != kExitOk) _exit(10);
        _exit(outputText(out) == structure ? 0 : 11);
    }
    close(fds[0]);
    close(taken[1]);
    signal(SIGPIPE, SIG_IGN);  // a child that failed early reads no more
    int interrupts = 0;
    auto interrupt = [&] {
        if (!waitFor([&] { return hasEnded(pid) || waitsInRead(pid, fds[0]); }) || hasEnded(pid)) return false;
        char byte;
        if (kill(pid, SIGWINCH) != 0 || read(taken[0], &byte, 1) != 1) return false;
        ++interrupts;
        return true;
    };
    bool ok = interrupt();
    for (size_t at = 0; ok && at < facts.size(); at += 100) {
        std::string_view chunk = std::string_view(facts).substr(at, 100);
        ok = interrupt() && write(fds[1], chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
    }
    EXPECT_TRUE(ok) << "the child stopped waiting for input after " << interrupts << " signals";
    close(fds[1]);
    close(taken[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    // 10: the scan failed; 11: wrong structure; 13: the handler could not report.
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
}

}  // namespace

// Constants and arithmetic, each as `gringo --text` reads the same file: a
// definition before or after its use, in a range bound, every operator
// with negative operands, values the grounder cannot compute (the fact is
// dropped as compound), 32-bit wrap-around, ranges across blanks and line
// ends, and a second definition of a name.
TEST(Convert, ConstantsAndArithmetic) {
    struct Case {
        std::string facts;
        std::string structure;
        std::vector<std::string> warnings;
    };
    const std::vector<std::string> words = {"P", "Q", "Node"};
    const Case cases[] = {
        {"#const n=3. node(1..n).", "Node = {1..3}", {}},
        {"node(1..n). #const n=3.", "Node = {1..3}", {}},
        {"#const h=3. p(0..h-1). q(2*h..3*h).", "P = {0..2}\nQ = {6..9}", {}},
        {"p(a). p(5). #const a=5.", "P = {5}", {}},
        {"p(a,-a). #const a=b. #const b=4.", "P = {4,-4}", {}},
        {"#const c=foo. p(c). q(-c).", "P = {Foo}\nQ = {-Foo}", {}},
        {"p(-7+-2, -7--2, -7*-2, -7/-2, -7\\-2, -2**3, |-4|, -(1+2)*3).", "P = {-9,-5,14,3,-1,-8,4,-9}", {}},
        {"p(-7/2). p(-7\\2). p(7\\-2). p(2**-1).", "P = {-1; -3; 0; 1}", {}},
        {"p(2147483647+1). q(-2147483647-2).", "P = {-2147483648}\nQ = {2147483647}", {}},
        {"p(k+1). p(3/0). p(1).", "P = {1}", {"2 facts with compound arguments skipped, the first: p(k+1)"}},
        {"q(f(x)). p(1+a).", "", {"2 facts with compound arguments skipped, the first: q(f(x))"}},
        {"p(1+a). q(f(x)).", "", {"2 facts with compound arguments skipped, the first: p(1+a)"}},
        {"p(1 .. 3). q(1..\n3).", "P = {1..3}\nQ = {1..3}", {}},
        {"p(1..x). q(a-b).", "P = {1,X}", {"1 fact with compound arguments skipped: q(a-b)"}},
        {"node(2*2). node(1+1;7).", "Node = {2; 4; 7}", {}},
        // A pool's alternatives after its first are read apart from it.
        {"p(a;1+2;b). q(a;n;b). #const n=2.", "P = {3; A; B}\nQ = {2; A; B}", {}},
        {"p(a;b;3/0).", "P = {A; B}", {"1 fact with compound arguments skipped: p(a;b;3/0)"}},
        {"#const n=3.\n#const n=4.\np(n).", "P = {3}", {"line 2: #const n defined again, the first definition is kept"}},
        {"#const n=3. p(N). q(n).", "P = {N}\nQ = {3}",
         {"1 fact with a variable kept, which the grounder rejects as unsafe: p(N)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facts);
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE("block size " + std::to_string(block));
            ConvertResult r = convertFacts(c.facts, words, block);
            ASSERT_EQ(r.status, kExitOk) << r.error;
            // Only the symbols that the case fills are compared.
            std::string filled = "Data:\n";
            size_t at = r.structure.find('\n') + 1;
            for (size_t end; (end = r.structure.find('\n', at)) != std::string::npos; at = end + 1) {
                std::string line = r.structure.substr(at, end - at);
                if (line.find(" = { }") == std::string::npos) filled += line + "\n";
            }
            EXPECT_EQ(filled, "Data:\n" + c.structure + (c.structure.empty() ? "" : "\n"));
            EXPECT_EQ(r.warnings, c.warnings);
        }
    }
}
