// Growable byte buffer for the report. Built on malloc and realloc so that a
// large buffer grows in place (the C library remaps its pages) instead of
// holding the old and the new copy at once: the peak memory stays near the
// size of the report.
#pragma once

#include <cstddef>
#include <string_view>

struct ByteBuffer {
    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;

    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ~ByteBuffer();

    // The bytes held.
    std::string_view view() const { return {data, size}; }
};

// Appends bytes to buffer (throws std::bad_alloc when memory runs out).
void append(ByteBuffer& buffer, std::string_view bytes);

// Empties buffer and gives its memory back.
void release(ByteBuffer& buffer);
