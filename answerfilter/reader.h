// Block reader under the scanner: reads a file descriptor with read(2), or an
// in-memory text, in blocks of a size the caller chooses.
#pragma once

#include <cstddef>
#include <string_view>

// Default block size: large enough that the cost of a read call vanishes.
inline constexpr size_t kDefaultBlockSize = 256 * 1024;

struct Reader {
    int fd = -1;              // read with read(2) when >= 0
    std::string_view memory;  // else: the bytes still to be handed out
    size_t blockSize = kDefaultBlockSize;
};

// Reader over a file descriptor, blockSize bytes per read (at least 1).
Reader fdReader(int fd, size_t blockSize);

// Reader over an in-memory text, blockSize bytes per read (at least 1).
Reader memoryReader(std::string_view text, size_t blockSize);

// Reads at most reader.blockSize bytes into dst. Returns the number of bytes
// read, 0 at end of input, -1 when reading failed (errno says why).
long readBlock(Reader& reader, char* dst);
