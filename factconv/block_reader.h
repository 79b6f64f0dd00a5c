// The scanner's input: a file descriptor read with read(2), or a buffer in
// memory, handed out in blocks of a chosen size.
#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

inline constexpr size_t kDefaultBlockSize = size_t{1} << 17;

struct BlockReader {
    int fd = 0;                 // read unless inMemory is set
    bool inMemory = false;
    const char* memory = nullptr;
    size_t memorySize = 0;
    size_t memoryPos = 0;
    size_t blockSize = kDefaultBlockSize;
};

// A reader of descriptor fd.
BlockReader fdReader(int fd, size_t blockSize = kDefaultBlockSize);

// A reader of the bytes of text, which must outlive it.
BlockReader memoryReader(std::string_view text, size_t blockSize = kDefaultBlockSize);

// Reads at most blockSize bytes into dst; returns the count, 0 at the end of
// the input, -1 on a read failure (errno says why). Interrupted reads are retried.
ssize_t readBlock(BlockReader& reader, char* dst);
