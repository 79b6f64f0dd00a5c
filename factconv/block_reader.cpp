// Block reads from a descriptor or from memory.
#include "block_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

BlockReader fdReader(int fd, size_t blockSize) {
    BlockReader reader;
    reader.fd = fd;
    // A block size of 0 becomes 1, so every read can return data; otherwise a 0 from read would
    // look like the end of the input.
    reader.blockSize = blockSize == 0 ? 1 : blockSize;
    return reader;
}

BlockReader memoryReader(std::string_view text, size_t blockSize) {
    BlockReader reader;
    reader.fd = -1;
    reader.inMemory = true;
    reader.memory = text.data();
    reader.memorySize = text.size();
    reader.blockSize = blockSize == 0 ? 1 : blockSize;
    return reader;
}

ssize_t readBlock(BlockReader& reader, char* dst) {
    if (reader.inMemory) {
        // memoryPos never passes memorySize, so the subtraction cannot wrap. 10 bytes in blocks of
        // 4 come out as 4, 4, 2, then 0 at the end.
        size_t n = std::min(reader.blockSize, reader.memorySize - reader.memoryPos);
        if (n > 0) std::memcpy(dst, reader.memory + reader.memoryPos, n);
        reader.memoryPos += n;
        return static_cast<ssize_t>(n);
    }
    for (;;) {
        ssize_t n = read(reader.fd, dst, reader.blockSize);
        // Only EINTR is retried; other failures return -1 with errno set.
        if (n >= 0 || errno != EINTR) return n;
    }
}
