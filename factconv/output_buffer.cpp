// Buffered output with every write checked.
#include "output_buffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "write_all.h"

namespace {
// A file gets one buffer of 256 KiB, which makes the calls to write(2) few
// enough; the 1 MiB it had before was touched whole on any output of that
// size, up to a tenth of the peak on 5 MB inputs. An in-memory conversion
// (tests, fuzzing) starts small, since its cost per run is dominated by
// fresh pages otherwise.
constexpr size_t kWriteSize = size_t{1} << 18;
constexpr size_t kInMemoryStart = size_t{1} << 12;
}

void reserveOutput(OutputBuffer& out, size_t count) {
    ByteBuffer& bytes = out.bytes;
    if (out.fd >= 0 && bytes.size > 0) flushOutput(out);
    if (bytes.capacity - bytes.size >= count) return;
    size_t size = bytes.capacity != 0 ? bytes.capacity * 2 : out.fd >= 0 ? kWriteSize : kInMemoryStart;
    while (size - bytes.size < count) size *= 2;
    reserve(bytes, size);
}

bool flushOutput(OutputBuffer& out) {
    if (out.fd < 0) return true;
    if (out.truncateFirst && out.error == 0) {
        // Devices and pipes hold no old content, and refuse ftruncate.
        out.truncateFirst = false;
        struct stat st;
        if (fstat(out.fd, &st) != 0 || (S_ISREG(st.st_mode) && ftruncate(out.fd, 0) != 0)) out.error = errno;
    }
    if (out.error == 0 && !writeAll(out.fd, out.bytes.view())) out.error = errno;
    // After a failure the bytes are dropped: the run is lost anyway, and the
    // buffer must not grow with output that can never be written.
    shrinkTo(out.bytes, 0);
    return out.error == 0;
}

std::string outputText(const OutputBuffer& out) { return std::string(out.bytes.view()); }
