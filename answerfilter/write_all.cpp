// The checked write of a whole text to a descriptor (mirrored: see write_all.h).
#include "write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

bool writeAll(int fd, std::string_view text, bool (*cut)()) {
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (cut != nullptr && cut()) {  // a partial write or EINTR: the cut ends it
            errno = EINTR;
            return false;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
