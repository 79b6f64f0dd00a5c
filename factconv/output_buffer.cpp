// Buffered output with every write checked.
#include "output_buffer.h"

#include <unistd.h>

#include <cerrno>

namespace {
constexpr size_t kFlushSize = size_t{1} << 20;
}

void put(OutputBuffer& out, std::string_view text) {
    if (out.error != 0) return;
    out.bytes.append(text);
    if (out.fd >= 0 && out.bytes.size() >= kFlushSize) flushOutput(out);
}

bool flushOutput(OutputBuffer& out) {
    if (out.fd < 0 || out.error != 0) return out.error == 0;
    size_t done = 0;
    while (done < out.bytes.size()) {
        ssize_t n = write(out.fd, out.bytes.data() + done, out.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out.error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    out.bytes.clear();
    return out.error == 0;
}
