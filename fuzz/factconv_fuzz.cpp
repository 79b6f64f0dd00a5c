// Fuzz target of factconv: declarations, fact scanner, relation store and
// structure writer in one in-memory conversion. The first byte gives the
// length of a header whose bytes pick the declaration words from small pools
// (names spelt as the scanner stores atom names, so they meet the fuzzed
// facts); the rest of the input is the fact file.
//
// Properties: the result is the same for every read block size, and a
// successful structure is well formed for its declarations.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "property.h"
#include "structure_check.h"

namespace {

// Symbol and type names: capitalised as the scanner stores p(..), q(..),
// edge(..), plus a few that no atom name can produce.
const char* const kNames[16] = {"P",   "Q",    "R",   "A",   "B", "Ab",  "A_",   "Edge",
                                "Node", "Col", "N",   "X",   "Num", "Step", "Time", "1"};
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

constexpr size_t kBlockSizes[] = {1, 2, 7, 4093};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t headerSize = std::min<size_t>(data[0] % 24, size - 1);
    std::vector<std::string> words = decodeWords(data + 1, headerSize);
    std::string_view facts(reinterpret_cast<const char*>(data) + 1 + headerSize, size - 1 - headerSize);

    ConvertResult whole = convertFacts(facts, words);
    for (size_t blockSize : kBlockSizes) {
        ConvertResult cut = convertFacts(facts, words, blockSize);
        if (cut.status != whole.status || cut.error != whole.error)
            propertyFailed("status or message depends on the block size " + std::to_string(blockSize),
                           cut.error + " / " + whole.error);
        if (cut.structure != whole.structure)
            propertyFailed("structure depends on the block size " + std::to_string(blockSize),
                           cut.structure + "----\n" + whole.structure);
    }
    // In memory nothing can fail to read: only a short typed declaration stops a run.
    if (whole.status == kExitUsage) return 0;
    if (whole.status != kExitOk) propertyFailed("a fatal status on an in-memory input", whole.error);

    Declarations decl;
    if (!readDeclarations(words, decl).empty()) propertyFailed("declarations accepted once, refused now");
    if (std::string fault = checkStructure(whole.structure, decl); !fault.empty()) {
        std::string vocabulary;
        for (const std::string& w : words) vocabulary += "[" + w + "] ";
        propertyFailed("malformed structure: " + fault, vocabulary + "\n" + whole.structure);
    }
    return 0;
}
