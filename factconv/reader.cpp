// Block reader under the scanner: read(2) with a retry on EINTR, or slices of
// a text in memory. This file is kept identical in each program's folder.
#include "reader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

Reader fdReader(int fd, size_t blockSize) {
    Reader reader;
    reader.fd = fd;
    reader.blockSize = std::max<size_t>(blockSize, 1);
    struct stat info {};
    reader.mayWait = fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
    return reader;
}

Reader memoryReader(std::string_view text, size_t blockSize) {
    Reader reader;
    reader.memory = text;
    reader.blockSize = std::max<size_t>(blockSize, 1);
    return reader;
}

long readBlock(Reader& reader, char* dst) {
    const ReadHooks& hooks = reader.hooks;
    if (reader.fd < 0) {
        // Every read of a text in memory counts as one that may wait, so that
        // tests see held-back output written out at every block boundary.
        if (hooks.beforeRead && !hooks.beforeRead(hooks.context, true)) return 0;
        size_t n = std::min(reader.blockSize, reader.memory.size());
        if (n > 0) std::memcpy(dst, reader.memory.data(), n);
        reader.memory.remove_prefix(n);
        return static_cast<long>(n);
    }
    for (;;) {
        if (hooks.endEarly) {
            long last = hooks.endEarly(dst);
            if (last >= 0) return last;
        }
        if (hooks.beforeRead) {
            // Only a read that finds nothing waiting may block: poll says so
            // without waiting.
            pollfd ready = {reader.fd, POLLIN, 0};
            bool wait = reader.mayWait && poll(&ready, 1, 0) == 0;
            if (!hooks.beforeRead(hooks.context, wait)) return 0;
        }
        ssize_t n = read(reader.fd, dst, reader.blockSize);
        if (n > 0) {
            if (hooks.afterRead) hooks.afterRead(dst, n);
            return static_cast<long>(n);
        }
        if (n == 0) {
            // A program's stop may make the descriptor read as ended: the
            // hook tells that end from the real one.
            long last = hooks.endEarly ? hooks.endEarly(dst) : -1;
            return last >= 0 ? last : 0;
        }
        if (errno != EINTR) return -1;
    }
}
