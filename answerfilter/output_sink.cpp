// The checked writes of the report.
#include "output_sink.h"

#include <unistd.h>

#include <cerrno>

#include "reader.h"

bool writeAll(int fd, std::string_view text, bool& stopped) {
    beginWrite(fd);
    bool ok = true;
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (stopWhileWriting()) {  // a partial write or EINTR: the stop ends it
            errno = EINTR;
            ok = false;
            break;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // no progress: retrying would loop for ever
            ok = false;
            break;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    stopped = endWrite();
    return ok;
}

bool writeOut(OutputSink& sink, std::string_view text) {
    if (sink.error != 0) return false;
    if (sink.fd < 0) {
        append(sink.memory, text);
        return true;
    }
    // A stop that arrived as the last bytes went out has still left the
    // descriptor unwritable: the run ends there as after a cut write.
    if (writeAll(sink.fd, text, sink.stopped) && !sink.stopped) return true;
    sink.error = sink.stopped ? EINTR : errno;
    return false;
}
