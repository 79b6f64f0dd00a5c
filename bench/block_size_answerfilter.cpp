// Runs answerfilter's report on standard input with a chosen read block
// size, keeping the report in memory, so that `benchgen time` (or time(1))
// can compare block sizes by CPU time.
// Usage: block_size_answerfilter BLOCK-BYTES FILTERLIST < SOLVER-OUTPUT
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "filter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: block_size_answerfilter BLOCK-BYTES FILTERLIST < SOLVER-OUTPUT\n");
        return 1;
    }
    size_t blockSize = std::strtoul(argv[1], nullptr, 10);
    if (blockSize == 0) {
        std::fprintf(stderr, "block_size_answerfilter: bad block size\n");
        return 1;
    }
    FilterResult result = runAnswerFilter(fdReader(STDIN_FILENO, blockSize), argv[2]);
    if (result.status != kExitOk) std::fprintf(stderr, "%s", result.err.c_str());
    return result.status;
}
