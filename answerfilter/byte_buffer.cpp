// Growable byte buffer on realloc. Kept identical in each program's folder.
#include "byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data(std::exchange(other.data, nullptr)),
      size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        std::free(data);
        data = std::exchange(other.data, nullptr);
        size = std::exchange(other.size, 0);
        capacity = std::exchange(other.capacity, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer() { std::free(data); }

void reserve(ByteBuffer& buffer, size_t capacity) {
    if (capacity <= buffer.capacity) return;
    void* bigger = std::realloc(buffer.data, capacity);
    if (!bigger) throw std::bad_alloc();
    buffer.data = static_cast<char*>(bigger);
    buffer.capacity = capacity;
}

void append(ByteBuffer& buffer, std::string_view bytes) {
    if (bytes.size() > buffer.capacity - buffer.size) {
        size_t grown = buffer.capacity < 4096 ? 4096 : buffer.capacity * 2;
        while (grown - buffer.size < bytes.size()) grown *= 2;
        reserve(buffer, grown);
    }
    if (!bytes.empty()) std::memcpy(buffer.data + buffer.size, bytes.data(), bytes.size());
    buffer.size += bytes.size();
}

void release(ByteBuffer& buffer) { buffer = ByteBuffer(); }
