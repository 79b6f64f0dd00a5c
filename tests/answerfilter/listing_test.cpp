// The listing as it grows from a few bytes to tens of megabytes: through
// every growth step (on malloc, then on a mapping of its own for huge
// pages) its bytes stay those written, by the plain rules, whichever way
// atoms go in, and the report it becomes is printed and freed whole.
#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "listing.h"

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Small deterministic numbers: the same run each time.
struct Numbers {
    uint64_t state = 88172645463325252u;
    size_t below(size_t n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<size_t>(state % n);
    }
};

// An atom of size bytes, its argument pieces of random letters.
std::string atomText(Numbers& numbers, size_t size) {
    static const std::string letters = [] {
        Numbers own;
        std::string all;
        for (int i = 0; i < 4096; ++i) all += static_cast<char>('a' + own.below(26));
        return all;
    }();
    std::string text = "p(";
    while (text.size() + 1 < size) {
        size_t piece = std::min<size_t>(size - 1 - text.size(), 64);
        text.append(letters, numbers.below(letters.size() - 64), piece);
    }
    return text + ")";
}

TEST(Listing, GrowsAcrossManyStepsKeepingItsBytes) {
    struct Case {
        const char* name;
        size_t total;    // listing bytes to write
        size_t bigAtom;  // the size of atoms read straight into the listing, 0: none
    };
    const Case cases[] = {
        {"short atoms, many answer sets", 9u << 20, 0},
        {"short atoms and atoms of a megabyte read into it, some taken back", 12u << 20, 3u << 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Numbers numbers;
        Listing listing;
        std::string expected;  // the plain listing: ". " after each atom, lines joined by line ends
        size_t lineStart = 0;
        size_t capacity = 0;
        // At each growth step: the bytes so far, and the start on a huge page.
        auto checkGrowth = [&] {
            if (listing.text.capacity == capacity) return;
            capacity = listing.text.capacity;
            EXPECT_EQ(listing.text.view(), expected) << "after growing to " << capacity;
#if defined(__linux__)
            // Where the mapping's start is not on a huge page, growth splits them.
            if (capacity >= (size_t{4} << 20)) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(listing.text.data) % kHugePage, 0u) << capacity;
            }
#endif
        };
        while (expected.size() < c.total) {
            openAnswerSet(listing);
            if (!expected.empty()) expected += '\n';
            lineStart = expected.size();
            for (size_t atoms = numbers.below(300); atoms > 0; --atoms) {
                if (c.bigAtom > 0 && numbers.below(100) == 0) {
                    std::string atom = atomText(numbers, c.bigAtom + numbers.below(4096));
                    bool listed = numbers.below(3) > 0;
                    size_t begun = beginAtom(listing);
                    for (size_t at = 0; at < atom.size(); at += 65536) append(listing.text, std::string_view(atom).substr(at, 65536));
                    endAtom(listing, begun, listed);
                    if (listed) expected += atom + ". ";
                } else {
                    std::string atom = atomText(numbers, 3 + numbers.below(60));
                    addAtom(listing, atom);
                    expected += atom + ". ";
                }
                checkGrowth();
            }
            closeLine(listing);
            if (numbers.below(50) == 0) {
                dropLastLine(listing);
                expected.resize(lineStart > 0 ? lineStart - 1 : 0);
            }
        }
        // Moved onto a mapping at 4 MiB, then grown as one twice.
        EXPECT_GE(capacity, size_t{16} << 20);
        ByteBuffer report = finishListing(listing);
        append(report, "ANSWER SET FOUND\n");
        EXPECT_EQ(report.view(), expected + "\nANSWER SET FOUND\n");
        // Emptied, the listing starts over small and grows again.
        openAnswerSet(listing);
        addAtom(listing, "q");
        closeLine(listing);
        EXPECT_EQ(finishListing(listing).view(), "q. \n");
    }
}

}  // namespace
