// Buffered output with every write checked.
#include "output_buffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "write_all.h"

namespace {
// A file gets one large buffer; an in-memory conversion (tests, fuzzing) starts
// small, since its cost per run is dominated by fresh pages otherwise.
constexpr size_t kWriteSize = size_t{1} << 20;
constexpr size_t kInMemoryStart = size_t{1} << 12;
}

void reserveOutput(OutputBuffer& out, size_t count) {
    if (out.fd >= 0 && out.used > 0) flushOutput(out);
    if (out.capacity - out.used >= count) return;
    size_t size = out.capacity != 0 ? out.capacity * 2 : out.fd >= 0 ? kWriteSize : kInMemoryStart;
    while (size - out.used < count) size *= 2;
    auto grown = std::make_unique_for_overwrite<char[]>(size);
    if (out.used > 0) std::memcpy(grown.get(), out.data.get(), out.used);
    out.data = std::move(grown);
    out.capacity = size;
}

bool flushOutput(OutputBuffer& out) {
    if (out.fd < 0) return true;
    if (out.truncateFirst && out.error == 0) {
        // Devices and pipes hold no old content, and refuse ftruncate.
        out.truncateFirst = false;
        struct stat st;
        if (fstat(out.fd, &st) != 0 || (S_ISREG(st.st_mode) && ftruncate(out.fd, 0) != 0)) out.error = errno;
    }
    if (out.error == 0 && !writeAll(out.fd, std::string_view(out.data.get(), out.used))) out.error = errno;
    // After a failure the bytes are dropped: the run is lost anyway, and the
    // buffer must not grow with output that can never be written.
    out.used = 0;
    return out.error == 0;
}

std::string outputText(const OutputBuffer& out) { return std::string(out.data.get(), out.used); }
