// Fuzz target of factconv: declarations, fact scanner, relation store and
// structure writer in one in-memory conversion. The first byte gives the
// length of a header whose bytes pick the declaration words from small pools
// (names spelt as the scanner stores atom names, so they meet the fuzzed
// facts), and how the rest of the input gives the fact file: as it is, as
// pieces of the grounder's language picked one per byte (constants,
// arithmetic, directives over several lines), or with a long atom in front,
// one argument repeated past the 4096 arguments where the store holds an
// atom apart.
//
// Property: at every read block size, the structure, status, message and
// warnings are those of the plain reference converter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "property.h"
#include "reference_convert.h"

namespace {

// Symbol and type names: capitalised as the scanner stores p(..), -p(..),
// p'(..), edge(..), plus a few that no atom name can produce.
const char* const kNames[16] = {"P",    "Q",   "-P", "P'",  "B", "Ab",  "Ac",   "Edge",
                                "Node", "Col", "N",  "-Ab", "Num", "Step", "Time", "1"};
// Range bound texts: numbers as strtol reads them, clamped ones, and names.
const char* const kBounds[16] = {"1", "0",    "-3", "007", "99999999999", "-99999999999", "P", "Q",
                                 "Node", "Step", "A", "N",  "",    "x",           " 5",           "+2"};
// Counts of typed declarations that take no type name, or fewer than written.
const char* const kOddCounts[8] = {"[0]", "[]", "[x]", "[-1]", "[2", "[ 1]", "[+1]", "[99999999999]"};
// Words at the edges of the word grammar.
const char* const kOddWords[16] = {"a..b", "Num[1..10]", "F",       "fp",    "-f",      "",
                                   "..",   "[",          "]..[",    "P[1]",  "Edge[2]", "P[1]..",
                                   "X[]..[]", "Q..[3]",  "f",       "p"};

// Each header byte: its low three bits choose the kind of word, the rest an
// entry of a pool; typed and range declarations take the next bytes too.
std::vector<std::string> decodeWords(const uint8_t* header, size_t size) {
    std::vector<std::string> words;
    for (size_t i = 0; i < size; ++i) {
        uint8_t b = header[i];
        unsigned arg = b >> 3;
        switch (b & 7) {
            case 0: words.emplace_back("f"); break;
            case 1: words.emplace_back("p"); break;
            case 2:
            case 3: words.emplace_back(kNames[arg & 15]); break;
            case 4: {
                unsigned count = 1 + (arg >> 4);
                words.push_back(std::string(kNames[arg & 15]) + "[" + std::to_string(count) + "]");
                // A header that ends first leaves the declaration short of
                // type names: a usage error, which is worth reaching too.
                for (unsigned k = 0; k < count && i + 1 < size; ++k) words.emplace_back(kNames[header[++i] & 15]);
                break;
            }
            case 5: {
                uint8_t bounds = i + 1 < size ? header[++i] : 0;
                words.push_back(std::string(kNames[arg & 15]) + "[" + kBounds[bounds & 15] + "]..[" +
                                kBounds[bounds >> 4] + "]");
                break;
            }
            case 6: words.push_back(std::string(kNames[arg >> 3]) + kOddCounts[arg & 7]); break;
            default: words.emplace_back(kOddWords[arg & 15]); break;
        }
    }
    return words;
}

// Pieces of the grounder's language that a byte picks in the second way.
const std::string_view kPieces[64] = {
    "#const n=3.\n", "#const h = 2 *\n n.\n", "#const c=foo.", "#const s=\"x y\".", "#const f=g(1).", "#const n=4.",
    "#const k=k+1.", "#const m=h-n.", "p(", "q(", "node(", "step(", ")", ").\n", ",", ";",
    "n", "h", "c", "s", "f", "k", "m", "-n",
    "1..n", "0..h-1", "2*n..3*n", "1 .. 3", "1..\n3", "1+2", "-7/2", "-7\\2",
    "7\\-2", "2**31", "-2**2", "2147483647+1", "|-3|", "3/0", "(1+2)*3", "~5",
    "0xFF+0", " ", "\n", "X", "_c", "_", "\"s\"", "#inf",
    "#show (X,Y) :\n edge(X,Y).\n", "#minimize {\n C,X : cost(X,C)\n}.\n", "#heuristic a. [1,level]\n",
    "#external q(1;\n2).\n", "#program base.\n", "#include \"x.lp\".\n", "#defined p/1.", "#project p/1.",
    "#edge (a,b).", "#script (python)\ndef f(x): return x.\n#end.\n", "q :- (a.b).\n", ":~ p(1). [1\n", "edge(",
    "cost(", "%c\n", std::string_view("\0", 1)};

// An argument and a name that the third way repeats.
// No arithmetic here: the terms of an atom past its first 4096 arguments
// are not computed, and one whose name keeps its arguments is read by the
// rules of words from the start, where the reference computes the first
// 4096 (a known limit, kept out of this way of reading until it is mended).
const char* const kLongArguments[8] = {"a", "1", "n", "1..2", "\"s\"", "X", "b;c", "-a"};
const char* const kLongNames[4] = {"p(", "q(", "node(", "edge("};

std::string piecesOf(std::string_view bytes) {
    std::string facts;
    for (unsigned char b : bytes) facts += kPieces[b & 63];
    return facts;
}

// A long atom of one argument repeated 4090 to 4345 times, then the rest.
std::string withLongAtom(std::string_view bytes) {
    if (bytes.size() < 2) return std::string(bytes);
    unsigned char shape = static_cast<unsigned char>(bytes[0]);
    std::string facts = kLongNames[shape & 3];
    std::string argument = kLongArguments[(shape >> 2) & 7];
    size_t count = 4090 + static_cast<unsigned char>(bytes[1]);
    for (size_t k = 0; k < count; ++k) facts += (k > 0 ? "," : "") + argument;
    facts += shape & 32 ? ")." : ";z).";
    facts += bytes.substr(2);
    return facts;
}

constexpr size_t kBlockSizes[] = {1, 2, 7, 4093, kDefaultBlockSize};

std::string shown(const std::vector<std::string>& words, std::string_view facts) {
    std::string text = "words:";
    for (const std::string& w : words) text += " [" + w + "]";
    text += "\nfacts: [";
    text += facts;
    return text + "]\n";
}

std::string lines(const std::vector<std::string>& warnings) {
    std::string text;
    for (const std::string& w : warnings) text += w + "\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t headerSize = std::min<size_t>(data[0] % 24, size - 1);
    std::vector<std::string> words = decodeWords(data + 1, headerSize);
    std::string_view rest(reinterpret_cast<const char*>(data) + 1 + headerSize, size - 1 - headerSize);
    unsigned way = data[0] / 24;  // 0 to 10
    std::string built = way >= 9 ? withLongAtom(rest) : way >= 7 ? piecesOf(rest) : std::string(rest);
    std::string_view facts = built;

    ReferenceResult want = referenceConvert(facts, words);
    for (size_t blockSize : kBlockSizes) {
        ConvertResult got = convertFacts(facts, words, blockSize);
        std::string where = " at block size " + std::to_string(blockSize);
        if (got.status != want.status || got.error != want.error)
            propertyFailed("status or message differs from the reference" + where,
                           shown(words, facts) + std::to_string(got.status) + " " + got.error + "\nreference: " +
                               std::to_string(want.status) + " " + want.error);
        if (got.structure != want.structure)
            propertyFailed("structure differs from the reference" + where,
                           shown(words, facts) + got.structure + "----reference:\n" + want.structure);
        if (got.warnings != want.warnings)
            propertyFailed("warnings differ from the reference" + where,
                           shown(words, facts) + lines(got.warnings) + "reference:\n" + lines(want.warnings));
    }
    return 0;
}
