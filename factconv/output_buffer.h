// One large output buffer in front of write(2), or a string kept whole in memory.
#pragma once

#include <string>
#include <string_view>

struct OutputBuffer {
    int fd = -1;        // written with write(2); below 0 the bytes stay in `bytes`
    std::string bytes;  // not yet written
    int error = 0;      // errno of the first failed write; later output is dropped
};

// Appends text, writing the buffer out whenever it has grown large.
void put(OutputBuffer& out, std::string_view text);

// Writes all buffered bytes; false (with out.error set) when a write failed.
bool flushOutput(OutputBuffer& out);
