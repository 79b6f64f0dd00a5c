// Growable byte buffer, for kept atoms and reports, and under buffered
// output. Built on malloc and realloc so that a large buffer grows in place
// (the C library remaps its pages) instead of holding the old and the new
// copy at once: the peak memory stays near the size of what it holds. This
// file and byte_buffer.cpp are kept identical in each program's folder (see
// HACKING.md, "Mirrored plumbing").
#pragma once

#include <cstddef>
#include <string_view>

struct ByteBuffer {
    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    // Asked for by the owner of a buffer that may grow to tens of megabytes
    // and is written once from start to end: from a few megabytes on, its
    // memory is then a mapping of its own, aligned to and advised for huge
    // pages, and kept aligned as it grows. The first store to each 4 KiB
    // page can cost microseconds (a virtual machine's page tables), which
    // on such a buffer was a fifth of the run.
    bool hugePages = false;
    bool mapped = false;  // data is that mapping, not from malloc

    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ~ByteBuffer();

    // The bytes held.
    std::string_view view() const { return {data, size}; }
};

// Makes room for capacity bytes in all, keeping the bytes held (throws
// std::bad_alloc when memory runs out). Never shrinks the buffer.
void reserve(ByteBuffer& buffer, size_t capacity);

// Appends bytes to buffer (throws std::bad_alloc when memory runs out).
void append(ByteBuffer& buffer, std::string_view bytes);

// Appends one byte to buffer (throws std::bad_alloc when memory runs out).
inline void append(ByteBuffer& buffer, char byte) {
    if (buffer.size == buffer.capacity) append(buffer, std::string_view(&byte, 1));
    else buffer.data[buffer.size++] = byte;
}

// Gives back the bytes from size on (size at most buffer.size); the memory
// stays with the buffer for what comes next.
inline void shrinkTo(ByteBuffer& buffer, size_t size) { buffer.size = size; }

// Empties buffer and gives its memory back.
void release(ByteBuffer& buffer);
