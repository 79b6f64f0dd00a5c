// Runs factconv's conversion on standard input with a chosen read block
// size, the structure going to /dev/null, so that `benchgen time` (or
// time(1)) can compare block sizes by CPU time.
// Usage: block_size_factconv BLOCK-BYTES VOCABULARY-FILE < FACTS
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "convert.h"
#include "declarations.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: block_size_factconv BLOCK-BYTES VOCABULARY-FILE < FACTS\n");
        return 1;
    }
    size_t blockSize = std::strtoul(argv[1], nullptr, 10);
    std::ifstream vocabulary(argv[2]);
    std::vector<std::string> words;
    for (std::string word; vocabulary >> word;) words.push_back(word);
    Declarations decl;
    std::string error = readDeclarations(words, decl);
    if (blockSize == 0 || !error.empty()) {
        std::fprintf(stderr, "block_size_factconv: %s\n", error.empty() ? "bad block size" : error.c_str());
        return 1;
    }
    OutputBuffer out;
    out.fd = open("/dev/null", O_WRONLY);
    std::vector<std::string> warnings;
    int status = convertStream(fdReader(0, blockSize), decl, out, error, warnings);
    if (status == kExitOk && !flushOutput(out)) status = kExitFailure;
    if (status != kExitOk) std::fprintf(stderr, "block_size_factconv: %s\n", error.c_str());
    return status;
}
