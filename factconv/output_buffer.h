// One large output buffer in front of write(2), or all bytes kept in memory.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

struct OutputBuffer {
    int fd = -1;  // written with write(2); below 0 every byte stays in the buffer
    std::unique_ptr<char[]> data;
    size_t used = 0;
    size_t capacity = 0;
    int error = 0;  // errno of the first failed write; later output is dropped
    bool truncateFirst = false;  // a regular file at fd is emptied just before the first write
};

// Makes room for count more bytes, writing out or growing the buffer.
void reserveOutput(OutputBuffer& out, size_t count);

// Appends text. Inline: the writer calls it for every element it writes.
inline void put(OutputBuffer& out, std::string_view text) {
    if (out.capacity - out.used < text.size()) reserveOutput(out, text.size());
    char* at = out.data.get() + out.used;
    if (text.size() <= 16) {
        for (char c : text) *at++ = c;
    } else {
        std::memcpy(at, text.data(), text.size());
    }
    out.used += text.size();
}

// Writes all buffered bytes; false (with out.error set) when a write failed.
bool flushOutput(OutputBuffer& out);

// The bytes of an in-memory buffer.
std::string outputText(const OutputBuffer& out);
