// One large output buffer in front of write(2), or all bytes kept in memory.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "byte_buffer.h"

struct OutputBuffer {
    int fd = -1;  // written with write(2); below 0 every byte stays in the buffer
    ByteBuffer bytes;  // the bytes not written yet
    int error = 0;  // errno of the first failed write; later output is dropped
    bool truncateFirst = false;  // a regular file at fd is emptied just before the first write
};

// Makes room for count more bytes, writing out or growing the buffer.
void reserveOutput(OutputBuffer& out, size_t count);

// Appends text. Inline: the writer calls it for every element it writes.
inline void put(OutputBuffer& out, std::string_view text) {
    if (out.bytes.capacity - out.bytes.size < text.size()) reserveOutput(out, text.size());
    char* at = out.bytes.data + out.bytes.size;
    if (text.size() <= 16) {
        for (char c : text) *at++ = c;
    } else {
        std::memcpy(at, text.data(), text.size());
    }
    out.bytes.size += text.size();
}

// Writes all buffered bytes; false (with out.error set) when a write failed.
bool flushOutput(OutputBuffer& out);

// The bytes of an in-memory buffer.
std::string outputText(const OutputBuffer& out);
