// The checked writes of the report.
#include "output_sink.h"

#include <cerrno>

#include "interrupts.h"
#include "write_all.h"

bool writeUnlessStopped(int fd, std::string_view text, bool& stopped) {
    beginWrite(fd);
    bool ok = writeAll(fd, text, stopWhileWriting);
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
    if (writeUnlessStopped(sink.fd, text, sink.stopped) && !sink.stopped) return true;
    sink.error = sink.stopped ? EINTR : errno;
    return false;
}
