// Where the report goes: standard output, written with write(2), or a buffer
// in memory for runs inside tests. A streamed report reaches it in pieces
// while the input is still being read.
#pragma once

#include <string_view>

#include "byte_buffer.h"

struct OutputSink {
    int fd = -1;        // written with write(2) when >= 0
    ByteBuffer memory;  // else: everything written so far
    int error = 0;      // errno of the first write that failed; nothing is written after it
    bool stopped = false;  // that write was ended by a stop (see catchInterrupts)
};

// Writes all of text to sink. False once a write has failed, this one or an
// earlier one.
bool writeOut(OutputSink& sink, std::string_view text);

// Writes all of text to fd. False when a write fails (errno set), returns
// nothing written, or is ended by a stop that arrives while writing;
// stopped then says so.
bool writeUnlessStopped(int fd, std::string_view text, bool& stopped);
