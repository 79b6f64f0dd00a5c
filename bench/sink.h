// A large output buffer over a file descriptor with checked writes, shared by
// the generators so that writing a gigabyte costs little beside making it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Sink {
    int fd = 1;
    std::string path;          // for messages
    std::string buf;
    std::uint64_t written = 0; // bytes handed to write(2) so far
};

// Opens path for writing ("-" is standard output); throws std::runtime_error.
Sink openSink(const std::string& path);

// Writes out what is buffered; throws std::runtime_error on a failed write.
void flush(Sink& s);

// Flushes and closes; throws std::runtime_error on failure.
void closeSink(Sink& s);

// Appends text, flushing when the buffer is full.
inline void put(Sink& s, std::string_view text)
{
    s.buf.append(text);
    if (s.buf.size() >= (1u << 20))
        flush(s);
}

// Appends one byte.
inline void put(Sink& s, char c)
{
    s.buf.push_back(c);
}

// Appends a non-negative number in decimal.
void appendNumber(std::string& s, std::uint64_t n);
void putNumber(Sink& s, std::uint64_t n);

// Bytes produced so far, buffered or written.
inline std::uint64_t produced(const Sink& s)
{
    return s.written + s.buf.size();
}
