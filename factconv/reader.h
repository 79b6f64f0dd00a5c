// The scanner's input: a file descriptor read with read(2), or a buffer in
// memory, handed out in blocks of a chosen size.
#pragma once

#include <cstddef>
#include <string_view>

#include "block_size.h"

struct Reader {
    int fd = -1;              // read with read(2) when >= 0
    std::string_view memory;  // else: the bytes still to be handed out
    size_t blockSize = kDefaultBlockSize;
};

// A reader of descriptor fd.
Reader fdReader(int fd, size_t blockSize = kDefaultBlockSize);

// A reader of the bytes of text, which must outlive it.
Reader memoryReader(std::string_view text, size_t blockSize = kDefaultBlockSize);

// Reads at most blockSize bytes into dst; returns the count, 0 at the end of
// the input, -1 on a read failure (errno says why). Interrupted reads are retried.
long readBlock(Reader& reader, char* dst);
