// Block reader under the scanner: read(2) with a retry on EINTR, or slices of
// an in-memory text, so tests can cut the same input at any block size.
#include "reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

Reader fdReader(int fd, size_t blockSize) {
    Reader reader;
    reader.fd = fd;
    reader.blockSize = std::max<size_t>(blockSize, 1);
    return reader;
}

Reader memoryReader(std::string_view text, size_t blockSize) {
    Reader reader;
    reader.memory = text;
    reader.blockSize = std::max<size_t>(blockSize, 1);
    return reader;
}

long readBlock(Reader& reader, char* dst) {
    if (reader.fd < 0) {
        size_t n = std::min(reader.blockSize, reader.memory.size());
        if (n > 0) std::memcpy(dst, reader.memory.data(), n);
        reader.memory.remove_prefix(n);
        return static_cast<long>(n);
    }
    for (;;) {
        ssize_t n = read(reader.fd, dst, reader.blockSize);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -1;
    }
}
