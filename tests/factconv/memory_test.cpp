// Memory of hostile inputs: what an input of one kind repeated costs must
// not grow faster than its bytes. Each case runs in a child process, its
// input fed through a pipe by a process of its own, under an address-space
// limit; the child also checks its peak resident memory.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "convert.h"
#include "declarations.h"
#include "limited_child.h"
#include "output_buffer.h"
#include "reader.h"

namespace {

constexpr size_t MiB = size_t{1} << 20;

struct MemoryCase {
    const char* name;
    std::vector<std::string> words;
    std::string head;
    // The input is head, then the pieces in turn, repeated until count
    // pieces were written, then tail.
    std::vector<std::string> pieces;
    size_t count;
    std::string tail;
    // Beyond what the child holds before the run and a constant for the
    // program's own buffers: the peak resident memory, and the address
    // space, each as a share of the input.
    double resident;
    double addressSpace;
    std::string structure;

    size_t inputSize() const {
        size_t size = head.size() + tail.size();
        for (size_t i = 0; i < count; ++i) size += pieces[i % pieces.size()].size();
        return size;
    }
};

void writeInput(int fd, const MemoryCase& c) {
    std::string chunk = c.head;
    for (size_t i = 0; i < c.count; ++i) {
        chunk += c.pieces[i % c.pieces.size()];
        if (chunk.size() >= 64 * 1024) {
            putAll(fd, chunk);
            chunk.clear();
        }
    }
    putAll(fd, chunk + c.tail);
}

// The read buffer, the output buffer, the store's first arrays.
constexpr size_t kConstant = 16 * MiB;

// The child: exits 0 when the structure is right and the peak resident
// memory within its bound, 3 when the address space ran out, 4 when the
// structure is wrong, 6 when the peak is above its bound, 5 when the set-up
// failed.
[[noreturn]] void runLimited(const MemoryCase& c) {
    Declarations decl;
    if (!readDeclarations(c.words, decl).empty()) _exit(5);
    size_t input = c.inputSize();
    size_t limit = statusBytes("VmSize") + static_cast<size_t>(c.addressSpace * input) + kConstant;
    runPipedUnderLimit([&](int fd) { writeInput(fd, c); }, limit, [&](int fd) {
        size_t residentBefore = statusBytes("VmRSS");
        OutputBuffer out;
        std::string error;
        std::vector<std::string> warnings;
        int status = convertStream(fdReader(fd), decl, out, error, warnings);
        if (status != 0 || outputText(out) != c.structure) return 4;
        size_t peak = statusBytes("VmHWM");
        return peak > residentBefore + static_cast<size_t>(c.resident * input) + kConstant ? 6 : 0;
    });
}

// "V0; V1; ..." for the texts v0 up to v(count-1), in the structure's order.
std::string sortedTexts(size_t count) {
    std::vector<std::string> texts;
    // Appended rather than "V" + ..., whose insert at the front g++ 12 warns
    // about as an overlapping copy.
    for (size_t i = 0; i < count; ++i) texts.push_back(std::string("V").append(std::to_string(i)));
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const std::string& text : texts) {
        if (!joined.empty()) joined += "; ";
        joined += text;
    }
    return joined;
}

// A name or an unclosed string of many megabytes is held once, in the read
// buffer, and within 1.2 times its size; a pool costs what its facts cost
// written out, at most twice its size; facts repeated millions of times
// cost what their distinct tuples cost. The address space may reach 1.5
// times the bytes of a long token for a moment, while the read buffer
// moves onto a range twice its size.
TEST(FactconvMemory, HostileInputsStayWithinTheirBounds) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    std::vector<std::string> distinct;
    std::vector<std::string> variables;  // each a variable to the grounder, kept as a word
    for (size_t i = 0; i < 2048; ++i) {
        distinct.push_back("p(v" + std::to_string(i) + ").\n");
        variables.push_back("p(V" + std::to_string(i) + ").\n");
    }
    const MemoryCase cases[] = {
        {"a long name of no symbol", {"P"}, "", {"a"}, 120 * MiB, ".\np(b).\n", 1.2, 1.2, "Data:\nP = {B}\n"},
        {"an unclosed string", {"P"}, "\"", {"a"}, 120 * MiB, "\np(b).\n", 1.2, 1.2, "Data:\nP = {B}\n"},
        {"a pool of one text", {"P"}, "p(a", {";a"}, 15 * MiB / 2, ").\n", 2.0, 2.0, "Data:\nP = {A}\n"},
        {"a pool of empty alternatives", {"P"}, "p(", {";"}, 4 * MiB, ").\n", 2.0, 2.0, "Data:\nP = {}\n"},
        {"repeated facts of 2048 texts", {"P"}, "", distinct, 8 * MiB, "", 0.0, 0.0,
         "Data:\nP = {" + sortedTexts(2048) + "}\n"},
        {"repeated facts of 2048 variables", {"P"}, "", variables, 8 * MiB, "", 0.0, 0.0,
         "Data:\nP = {" + sortedTexts(2048) + "}\n"},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(childExitStatus([&] { runLimited(c); }), 0)
            << "3: out of address space, 4: wrong structure, 6: peak above its bound, -1: a crash";
    }
}

}  // namespace
